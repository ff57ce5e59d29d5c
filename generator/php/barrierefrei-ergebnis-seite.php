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
   <h1>Quiz-Ergebnis</h1>
   <div id="velbo">
     <?php
       include 'result.inc';
     ?>
   </div>
  </main>
</body>
</html>
