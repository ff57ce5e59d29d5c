<!-- {{vermerk}} -->
<!DOCTYPE html>
<html>
<head>
  <meta charset=UTF-8" />
  <link rel="stylesheet" type="text/css" href="style.css" />
  <title>Multiple-Choice-Test mit PHP</title>
</head>
<body>
  <div id="breite">
     <?php
       include 'quiz.inc';
     ?>
  </div>
</body>
</html>
