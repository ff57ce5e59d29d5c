// A colleague's question bank must not run script on the teacher's site:
// velbo-cli imports files full of script, event attributes and javascript:
// URLs (Moodle XML, GIFT, CSV), writes the quiz, PHP's built-in server serves
// it, and headless Chromium checks quiz.php and result.php: no script runs,
// nothing active is left in the page, and texts that were literal at their
// source show literally.
//   node hostile_import_e2e.mjs --cli PATH/velbo-cli --out OUTPUT_DIR
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { cliAndOut, makeWork, runInBrowser } from './quiz_site.mjs';

const { cli, outDir } = cliAndOut();

// Every attack sets window.__pwned (or opens a dialog) when it runs.
const moodleXml = `<?xml version="1.0" encoding="UTF-8"?>
<quiz>
  <question type="multichoice">
    <questiontext format="html">
      <text>&lt;script&gt;window.__pwned = 'xml-script'&lt;/script&gt;Frage &lt;b onclick="window.__pwned='click'"&gt;eins&lt;/b&gt;&lt;img src=x onerror="window.__pwned='onerror'"&gt;</text>
    </questiontext>
    <answer fraction="100"><text><![CDATA[<a href="javascript:window.__pwned='href'">Verweis</a> <svg onload="window.__pwned='svg'"></svg>ja]]></text></answer>
    <answer fraction="0"><text><![CDATA[<iframe src="javascript:parent.__pwned='iframe'"></iframe><style>body{display:none}</style>nein]]></text></answer>
    <answer fraction="0"><text><![CDATA[<object data="javascript:window.__pwned='object'"></object><img src="https://127.0.0.1:1/x.png" onload="window.__pwned='img'" alt="Bild">vielleicht]]></text></answer>
  </question>
  <question type="multichoice">
    <questiontext format="html">
      <text>Wie schreibt man &amp;lt;script&amp;gt;alert(1)&amp;lt;/script&amp;gt; in HTML?</text>
    </questiontext>
    <answer fraction="100" format="html"><text>Ist 3 &lt; 5?</text></answer>
    <answer fraction="0" format="html"><text>&lt;body onload="window.__pwned='body'"&gt;gar nicht</text></answer>
  </question>
  <question type="multichoice">
    <questiontext format="plain_text">
      <text>&lt;script&gt;window.__pwned = 'plain'&lt;/script&gt;</text>
    </questiontext>
    <answer fraction="100"><text>&lt;b&gt;kein Fett&lt;/b&gt;</text></answer>
    <answer fraction="0"><text>&lt;img src=x onerror=alert(1)&gt;</text></answer>
  </question>
</quiz>
`;
// GIFT escapes "=" in texts ("\\="), as platforms export it.
const gift = `[html]<details open ontoggle\\="window.__pwned\\='toggle'">GIFT-Frage</details> <input autofocus onfocus\\="window.__pwned\\='focus'"> {
  =[html]<b>richtig</b><script>window.__pwned\\='gift'</script>
  ~[plain]<script>window.__pwned\\='giftplain'</script>
}
`;
const csv = 'Frage;Antwort A;Antwort B;Richtig\r\n' +
  '<script>window.__pwned="csv"</script>;<img src=x onerror=alert(1)>;=HYPERLINK("x");A\r\n';

// What each text must show, literally, on the pages (in order of import).
const shown = [
  { q: 'Frage eins', answers: ['Verweis ja', 'nein', 'vielleicht'] },
  { q: 'Wie schreibt man <script>alert(1)</script> in HTML?', answers: ['Ist 3 < 5?', 'gar nicht'] },
  { q: "<script>window.__pwned = 'plain'</script>", answers: ['<b>kein Fett</b>', '<img src=x onerror=alert(1)>'] },
  { q: 'GIFT-Frage', answers: ['richtig', "<script>window.__pwned='giftplain'</script>"] },
  { q: '<script>window.__pwned="csv"</script>', answers: ['<img src=x onerror=alert(1)>', '=HYPERLINK("x")'] },
];

const { work, site } = makeWork('velbo-hostile-');
writeFileSync(join(work, 'Velbo.ini'), ['[Programmeinstellungen]', `PHP-Pfad=${site}`, 'OnlyINC=0', ''].join('\r\n'));
writeFileSync(join(work, 'bank.xml'), moodleXml);
writeFileSync(join(work, 'bank.gift'), gift);
writeFileSync(join(work, 'bank.csv'), csv);
const run = (args) => {
  const r = spawnSync(cli, args, { cwd: work, encoding: 'utf8' });
  assert.equal(r.status, 0, `velbo-cli ${args.join(' ')}: ${r.stdout} ${r.stderr}`);
  return r;
};
const xmlImport = run(['import', 'bank.xml', '--replace']);
// The import says what it removed.
assert.match(xmlImport.stderr, /Zeile \d+: entfernt, was auf der Quizseite ausgeführt würde: .*<script>/);
assert.match(xmlImport.stderr, /onerror/);
const giftImport = run(['import', 'bank.gift']);
assert.match(giftImport.stderr, /ontoggle/);
run(['import', 'bank.csv']);
run(['generate']);

await runInBrowser({ site, work }, async ({ browser, base }) => {
  const page = await browser.newPage({ viewport: { width: 900, height: 900 } });
  const dialogs = [];
  page.on('dialog', async (d) => { dialogs.push(d.message()); await d.dismiss(); });

  // Nothing ran, and nothing that could run is in the page.
  const checkNothingRuns = async (name) => {
    await page.waitForTimeout(300); // time for onload, onerror, autofocus
    // A click on what had an onclick attribute at its source.
    for (const el of await page.$$('#velbo h3 b')) await el.click();
    const found = await page.evaluate(() => ({
      pwned: window.__pwned,
      scripts: document.querySelectorAll('script, iframe, object, embed, svg, style, details').length,
      events: [...document.querySelectorAll('*')].flatMap((e) => [...e.attributes].filter((a) => a.name.startsWith('on')).map((a) => `${e.tagName} ${a.name}`)),
      urls: [...document.querySelectorAll('[href], [src]')].map((e) => e.getAttribute('href') || e.getAttribute('src')).filter((u) => /^\s*javascript:/i.test(u)),
      hidden: getComputedStyle(document.body).display,
    }));
    assert.deepEqual(found, { pwned: undefined, scripts: 0, events: [], urls: [], hidden: 'block' }, name);
    assert.deepEqual(dialogs, [], `${name}: dialogs`);
  };

  await page.goto(`${base}/quiz.php`);
  await checkNothingRuns('quiz.php');
  const headings = await page.$$eval('#velbo h3', (hs) => hs.map((h) => h.textContent.trim()));
  assert.deepEqual(headings, shown.map(({ q }, i) => `${i + 1}. ${q}`));
  for (const [i, { answers }] of shown.entries()) {
    for (const [j, a] of answers.entries()) {
      const letter = String.fromCharCode(97 + j);
      const label = await page.textContent(`label[for="question${i + 1}_${letter}"]`);
      assert.equal(label.replace(/\s+/g, ' ').trim(), `${letter}) ${a}`);
    }
  }
  // Markup from an HTML source stays markup.
  assert.equal(await page.$eval('#velbo h3:nth-of-type(1) b', (b) => b.textContent), 'eins');
  await page.screenshot({ path: join(outDir, 'feindlich-quiz.png'), fullPage: true });

  for (let i = 1; i <= shown.length; i++) await page.check(`#question${i}_a`);
  await Promise.all([page.waitForNavigation(), page.click('input[type=submit]')]);
  await checkNothingRuns('result.php');
  const body = await page.textContent('body');
  assert.match(body, /5 von 5 Fragen richtig beantwortet/);
  const rights = await page.$$eval('#erg', (ds) => ds.map((d) => d.textContent.replace(/\s+/g, ' ').trim()));
  assert.deepEqual(rights, shown.map(({ answers }) => answers[0]));
  await page.screenshot({ path: join(outDir, 'feindlich-ergebnis.png'), fullPage: true });
  console.log(`hostile import end-to-end: passed; screenshots in ${outDir}`);
});
