// The generated quiz in a real browser: velbo-cli writes it, PHP's built-in
// web server serves it, headless Chromium takes it like a visitor.
//   node quiz_e2e.mjs --cli PATH/velbo-cli --out OUTPUT_DIR
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { cliAndOut, makeWork, runInBrowser, writeQuestionFile } from './quiz_site.mjs';

const { cli, outDir } = cliAndOut();

// The quiz as a teacher would type it.
const title = 'Größe & Maß – ein Quiz';
const questions = [
  { q: 'Was kostet ein "Café"?', answers: ['5 €', 'Gratis', '$preis', 'C:\\Pfad\\Datei'], right: 1 },
  { q: 'Welche Zeile ist <b>fett</b>?', answers: ['Übung', '<?php echo 1; ?>', 'Straße'], right: 3 },
  { q: 'Letzte Frage: Ölförderung?', answers: ['ja', 'nein'], right: 2 },
];
const settings = {
  'Velbo-Hintergrundfarbe': 'Lightyellow', background: 'rgb(255, 255, 224)',
  'Velbo-Titelfarbe': 'Navy', titleColor: 'rgb(0, 0, 128)',
  'Velbo-Ueberschriftenfarbe': '#FF800000', headerColor: 'rgb(128, 0, 0)',
  'Velbo-Fragenfarbe': '#FF003399', textColor: 'rgb(0, 51, 153)',
  'Velbo-Quizbreite': 600, 'Velbo-Titelsize': 30, 'Velbo-Ueberschriftensize': 18,
  'Velbo-Fragensize': 13, 'Velbo-Fragenabstand': 6,
};

const { work, site } = makeWork('velbo-e2e-');
writeQuestionFile(work, title, questions);
const iniKeys = ['Velbo-Hintergrundfarbe', 'Velbo-Titelfarbe', 'Velbo-Ueberschriftenfarbe', 'Velbo-Fragenfarbe',
  'Velbo-Quizbreite', 'Velbo-Titelsize', 'Velbo-Ueberschriftensize', 'Velbo-Fragensize', 'Velbo-Fragenabstand'];
writeFileSync(join(work, 'Velbo.ini'), [
  '[Programmeinstellungen]', `PHP-Pfad=${site}`, 'OnlyINC=0', '[PHP-Einstellungen]',
  ...iniKeys.map((k) => `${k}=${settings[k]}`), '',
].join('\r\n'));

const gen = spawnSync(cli, ['generate'], { cwd: work, encoding: 'utf8' });
assert.equal(gen.status, 0, `velbo-cli generate: ${gen.stderr}`);
assert.equal(gen.stdout.trim(), 'PHP-Dateien für Quiz wurden erfolgreich erstellt!');

await runInBrowser({ site, work }, async ({ browser, base }) => {
  const page = await browser.newPage({ viewport: { width: 900, height: 900 } });

  const takeQuiz = async (choices, shot) => {
    await page.goto(`${base}/quiz.php`);
    assert.equal((await page.textContent('h1')).trim(), title);
    const headings = (await page.$$eval('#velbo h3', (hs) => hs.map((h) => h.textContent.trim())));
    assert.deepEqual(headings, questions.map(({ q }, i) => `${i + 1}. ${q.replace(/<\/?b>/g, '')}`));
    assert.equal(await page.$eval('#velbo h3:nth-of-type(2) b', (b) => b.textContent), 'fett');
    for (const [i, { answers }] of questions.entries()) {
      for (const [j, a] of answers.entries()) {
        const letter = String.fromCharCode(97 + j);
        const label = await page.textContent(`label[for="question${i + 1}_${letter}"]`);
        assert.equal(label.trim(), `${letter}) ${a}`);
      }
    }
    for (const [i, letter] of choices.entries())
      if (letter) await page.check(`#question${i + 1}_${letter}`);
    await page.screenshot({ path: join(outDir, `${shot}-quiz.png`), fullPage: true });
    await Promise.all([page.waitForNavigation(), page.click('input[type=submit]')]);
    await page.screenshot({ path: join(outDir, `${shot}-ergebnis.png`), fullPage: true });
    return page.textContent('body');
  };

  // Some right, one wrong: the score, then every question with its right answer as typed.
  const body = await takeQuiz(['a', 'a', 'b'], 'beantwortet');
  assert.match(body, /2 von 3 Fragen richtig beantwortet/);
  assert.equal((await page.textContent('#velbo h1')).trim(), 'Richtige Antworten:');
  const results = await page.$$eval('#velbo h3', (hs) => hs.map((h) => h.textContent.trim()));
  assert.deepEqual(results, questions.map(({ q }, i) => `${i + 1}. ${q.replace(/<\/?b>/g, '')}`));
  const rights = await page.$$eval('#erg', (ds) => ds.map((d) => d.textContent));
  assert.deepEqual(rights, questions.map(({ answers, right }) => answers[right - 1]));

  // The look follows the settings.
  await page.goto(`${base}/quiz.php`);
  const style = await page.evaluate(() => {
    const cs = (sel) => getComputedStyle(document.querySelector(sel));
    return {
      textColor: cs('body').color, background: cs('body').backgroundColor, textSize: cs('body').fontSize,
      titleColor: cs('h1').color, titleSize: cs('h1').fontSize,
      headerColor: cs('#velbo h3').color, headerSize: cs('#velbo h3').fontSize,
      padding: cs('#velbo h3').paddingTop, divPadding: cs('#velbo div').paddingTop,
      width: cs('#breite').width,
    };
  });
  assert.deepEqual(style, {
    textColor: settings.textColor, background: settings.background, textSize: '13px',
    titleColor: settings.titleColor, titleSize: '30px', headerColor: settings.headerColor, headerSize: '18px',
    padding: '6px', divPadding: '6px', width: '600px',
  });

  // One question left open.
  const open = await takeQuiz(['a', 'c', null], 'unvollstaendig');
  assert.match(open, /Bitte alle Fragen beantworten, nutzen Sie die Zurück-Taste des Browsers, um weiterzumachen!/);
  assert.doesNotMatch(open, /Richtige Antworten/);
  console.log(`browser end-to-end: passed; screenshots in ${outDir}`);
});
