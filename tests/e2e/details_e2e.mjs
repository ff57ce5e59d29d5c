// Questions with details in a real browser: velbo-cli writes a quiz with a
// question of several right answers (check boxes, scored in parts), a
// picture in a question and in an answer, formulas and feedback; PHP's
// built-in web server serves it, headless Chromium answers it. Neither the
// feedback nor the explanation nor the right answers are in quiz.php as
// served; the result page shows them. axe-core and the Nu HTML Checker
// check quiz and result page.
//   node details_e2e.mjs --cli PATH/velbo-cli --out OUTPUT_DIR
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import assert from 'node:assert/strict';
import { cliAndOut, makeWork, runInBrowser } from './quiz_site.mjs';
import { checkAxe, vnu } from './page_checks.mjs';

const { cli, outDir } = cliAndOut();

// A red PNG of size x size pixels.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (buf) => {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
const chunk = (type, data) => {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
};
const redPng = (size) => {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 2; // RGB
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(size * 3, Buffer.from([0xcc, 0x11, 0x11]))]);
  const pixels = Buffer.concat(Array.from({ length: size }, () => row));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(pixels)), chunk('IEND', Buffer.alloc(0))]);
};

const title = 'Zahlen und Formen';
const picture = 'kreis-0a1b2c3d.png';
const feedbackFour = 'Vier ist 2 \\(\\cdot\\) 2.';
const feedbackOne = 'Zu viel: Das ist mehr als \\(\\frac{3}{4}\\).';
const explanation = 'Eine Primzahl \\(p\\) hat genau zwei Teiler.';
// The question file with details after the "*" of each record ("V1.10").
const lines = ['V1.10', title,
  'Welche Zahlen sind Primzahlen?', '1', '2', '3', '4', '9',
  `*\trichtig=1,2\terklaerung=${explanation}\trueckmeldung3=${feedbackFour}\tbild=${picture}|40|40|Ein roter Kreis`,
  'Was ist \\(\\frac{1}{2} + \\frac{1}{4}\\)?', '1', '\\(\\frac{3}{4}\\)', '1',
  `*\trueckmeldung2=${feedbackOne}`,
  'Welche Farbe hat dieser Kreis?', '1', 'Rot', 'Blau',
  `*\tbild1=${picture}|20|20|Roter Kreis`,
];

const { work, site } = makeWork('velbo-details-e2e-');
writeFileSync(join(work, 'fragen.txt'),
  Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(lines.map((l) => l + '\r\n').join(''), 'utf8')]));
mkdirSync(join(work, 'quiz-bilder'));
writeFileSync(join(work, 'quiz-bilder', picture), redPng(40));
writeFileSync(join(work, 'Velbo.ini'), [
  '[Programmeinstellungen]', `PHP-Pfad=${site}`, 'OnlyINC=0', '[PHP-Einstellungen]', 'Barrierefrei=1', 'Teilpunkte=1', '',
].join('\r\n'));

const gen = spawnSync(cli, ['generate'], { cwd: work, encoding: 'utf8' });
assert.equal(gen.status, 0, `velbo-cli generate: ${gen.stderr}`);
assert.equal(gen.stderr, '', 'nothing on stderr');
assert.ok(existsSync(join(site, 'quiz-bilder', picture)), 'the picture is copied beside the quiz');

const mathBoxes = (page) => page.$$eval('math', (all) => all.map((m) => {
  const box = m.getBoundingClientRect();
  return { ns: m.namespaceURI, width: box.width, height: box.height, tex: m.querySelector('annotation')?.textContent ?? '' };
}));

const pictures = (page) => page.$$eval('img', (all) => all.map((img) => ({
  src: img.getAttribute('src'), alt: img.alt, natural: img.naturalWidth, complete: img.complete,
})));

await runInBrowser({ site, work, showLog: (phpLog) => /PHP (Warning|Fatal|Parse|Notice|Deprecated)/.test(phpLog) },
  async ({ browser, base }) => {
    // quiz.php as served: no feedback, no explanation, no right answer.
    const served = await (await fetch(`${base}/quiz.php`)).text();
    for (const secret of ['Vier ist', 'Zu viel', 'genau zwei Teiler', 'Richtige Antwort', 'Erkl', 'ckmeldung']) {
      assert.ok(!served.includes(secret), `quiz.php shows "${secret}" before sending`);
    }

    const page = await browser.newPage({ viewport: { width: 900, height: 1000 } });
    const scripts = [];
    page.on('request', (r) => { if (r.resourceType() === 'script') scripts.push(r.url()); });
    await page.goto(`${base}/quiz.php`);
    assert.equal(await page.title(), title);

    const sets = page.locator('#velbo fieldset');
    assert.equal(await sets.count(), 3);
    assert.equal(await sets.nth(0).locator('input[type=checkbox]').count(), 4, 'check boxes for several right answers');
    assert.equal(await sets.nth(0).locator('input[type=radio]').count(), 0);
    assert.match(await sets.nth(0).locator('legend').textContent(), /Mehrere Antworten möglich/);
    assert.equal(await sets.nth(1).locator('input[type=radio]').count(), 2, 'one right answer: radio buttons');
    assert.doesNotMatch(await sets.nth(1).locator('legend').textContent(), /Mehrere/);

    const shown = await pictures(page);
    assert.equal(shown.length, 2, JSON.stringify(shown));
    for (const img of shown) {
      assert.equal(img.src, `quiz-bilder/${picture}`);
      assert.ok(img.complete && img.natural > 0, `${img.alt} loads: ${JSON.stringify(img)}`);
    }
    assert.deepEqual(shown.map((i) => i.alt), ['Ein roter Kreis', 'Roter Kreis']);
    for (const b of await mathBoxes(page)) {
      assert.equal(b.ns, 'http://www.w3.org/1998/Math/MathML', `${b.tex} is MathML`);
      assert.ok(b.width > 0 && b.height > 0, `${b.tex} has a box: ${b.width} x ${b.height}`);
    }
    assert.ok((await mathBoxes(page)).length >= 2, 'formulas on quiz.php');

    // 2 and 3 right, 4 wrong: 1/2 point; the second wrong; the colour right.
    for (const n of [0, 1, 2]) await sets.nth(0).locator('input[type=checkbox]').nth(n).check();
    await sets.nth(1).locator('input[type=radio]').nth(1).check();
    await sets.nth(2).locator('input[type=radio]').nth(0).check();
    await checkAxe(page, 'quiz.php');
    const form = await page.$eval('#velbo', (f) => f.getBoundingClientRect().bottom);
    await page.screenshot({ path: join(outDir, 'details-quiz.png'), clip: { x: 0, y: 0, width: 900, height: Math.ceil(form) + 16 } });
    await Promise.all([page.waitForNavigation(), page.click('input[type=submit]')]);

    const text = await page.textContent('body');
    assert.match(text, /1 1\/2 von 3 Punkten erreicht/);
    assert.match(text, /Ihre Antworten: 2; 3; 4 – teilweise richtig \(1\/2 Punkt\)/);
    assert.match(text, /Richtige Antworten: 2; 3/);
    assert.match(text, /Rückmeldung zu „4“: Vier ist 2/);
    assert.match(text, /Erklärung: Eine Primzahl/);
    assert.match(text, /Rückmeldung zu „1“: Zu viel/);
    assert.match(text, /Ihre Antwort: Rot .*– richtig \(1 Punkt\)/);
    assert.doesNotMatch(text, /Rückmeldung zu „9“/);
    const resultMath = await mathBoxes(page);
    for (const tex of ['\\cdot', 'p', '\\frac{3}{4}']) {
      const box = resultMath.find((b) => b.tex === tex);
      assert.ok(box && box.width > 0 && box.height > 0, `${tex} on result.php: ${JSON.stringify(resultMath)}`);
    }
    for (const img of await pictures(page)) assert.ok(img.natural > 0, `${img.alt} loads on result.php`);
    await checkAxe(page, 'result.php');
    await page.screenshot({ path: join(outDir, 'details-result.png'), fullPage: true });
    assert.deepEqual(scripts, [], 'the pages load no script');

    const pages = join(work, 'served');
    mkdirSync(pages);
    writeFileSync(join(pages, 'quiz.html'), served);
    const answered = new URLSearchParams([['question1[]', 'a'], ['question1[]', 'c'], ['question2', 'b'], ['question3', 'a']]);
    writeFileSync(join(pages, 'result.html'), await (await fetch(`${base}/result.php`, { method: 'POST', body: answered })).text());
    vnu(['quiz.html', 'result.html'].map((f) => join(pages, f)));
    console.log(`browser details: passed; screenshots in ${outDir}`);
  });
