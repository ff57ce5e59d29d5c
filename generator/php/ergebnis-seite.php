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
   <h1>Quiz-Ergebnis</h1>
   <div id="^velbo">
     <?php
       include 'result.inc';
     ?>
  </div>
</body>
</html>
