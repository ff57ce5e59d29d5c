<!DOCTYPE html>
<html lang="de">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <title>{{titel}}</title>
  <link rel="stylesheet" href="style.css">
</head>
<body>
  <!-- {{vermerk}} -->
  <main id="breite">
     <?php
       include 'quiz.inc';
     ?>
  </main>
</body>
</html>
