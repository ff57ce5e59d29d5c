// Formulas in a real browser: velbo-cli writes a quiz whose texts hold LaTeX
// formulas (inline and as a block, in questions and answers), PHP's built-in
// web server serves it, headless Chromium renders the MathML without any
// script or style sheet of KaTeX. axe-core and the Nu HTML Checker check
// quiz and result page.
//   node formula_e2e.mjs --cli PATH/velbo-cli --out OUTPUT_DIR
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { cliAndOut, makeWork, runInBrowser, writeQuestionFile } from './quiz_site.mjs';
import { checkAxe, vnu } from './page_checks.mjs';

const { cli, outDir } = cliAndOut();

const title = 'Bruchrechnen';
const questions = [
  { q: 'Was ist \\(\\frac{1}{2} + \\frac{1}{4}\\)?', answers: ['\\(\\frac{3}{4}\\)', '\\(\\frac{2}{6}\\)', '1'], right: 1 },
  { q: 'Welche Zahl ist \\[\\sqrt{x^2 + y^2}\\] für \\(x = 3\\), \\(y = 4\\)?', answers: ['5', '7', '\\(\\sqrt{7}\\)'], right: 1 },
  { q: 'Stimmt \\(a < b \\;\\&\\; \\text{Größe} \\ge 0\\)?', answers: ['ja', 'nein'], right: 1 },
  { q: 'Ohne Formel: 3 &lt; 5?', answers: ['ja', 'nein'], right: 1 },
];
// The math elements of each question on quiz.php: its text, then its answers.
const mathPerQuestion = [3, 4, 1, 0];

const { work, site } = makeWork('velbo-formula-e2e-');
writeQuestionFile(work, title, questions);
writeFileSync(join(work, 'Velbo.ini'), [
  '[Programmeinstellungen]', `PHP-Pfad=${site}`, 'OnlyINC=0', '[PHP-Einstellungen]', 'Barrierefrei=1', '',
].join('\r\n'));

const gen = spawnSync(cli, ['generate'], { cwd: work, encoding: 'utf8' });
assert.equal(gen.status, 0, `velbo-cli generate: ${gen.stderr}`);
assert.equal(gen.stderr, '', 'nothing on stderr');
const quizInc = readFileSync(join(site, 'quiz.inc'), 'latin1');
assert.ok(!/[\x80-\xff]/.test(quizInc), 'quiz.inc is ASCII');
assert.ok(!quizInc.includes('<script'), 'no script in quiz.inc');

// Every math element: MathML, rendered with a size of its own.
const mathBoxes = (page) => page.$$eval('math', (all) => all.map((m) => {
  const box = m.getBoundingClientRect();
  return { ns: m.namespaceURI, display: getComputedStyle(m).display, width: box.width, height: box.height,
    tex: m.querySelector('annotation')?.textContent ?? '' };
}));

await runInBrowser({ site, work, showLog: (phpLog) => /PHP (Warning|Fatal|Parse)/.test(phpLog) }, async ({ browser, base }) => {
  const page = await browser.newPage({ viewport: { width: 900, height: 900 } });
  const scripts = [];
  page.on('request', (r) => { if (r.resourceType() === 'script') scripts.push(r.url()); });
  await page.goto(`${base}/quiz.php`);
  assert.equal(await page.title(), title);

  const counts = await page.$$eval('#velbo fieldset', (sets) => sets.map((fs) => fs.querySelectorAll('math').length));
  assert.deepEqual(counts, mathPerQuestion, 'math elements per question');
  const boxes = await mathBoxes(page);
  assert.equal(boxes.length, mathPerQuestion.reduce((a, b) => a + b, 0));
  for (const b of boxes) {
    assert.equal(b.ns, 'http://www.w3.org/1998/Math/MathML', `${b.tex} is MathML`);
    assert.ok(b.width > 0 && b.height > 0, `${b.tex} has a box: ${b.width} x ${b.height}`);
  }
  // The block formula takes a line of its own, the others flow with the text.
  const block = boxes.filter((b) => b.display === 'block math');
  assert.deepEqual(block.map((b) => b.tex), ['\\sqrt{x^2 + y^2}']);
  assert.ok(boxes.every((b) => b === block[0] || b.display === 'math'), boxes.map((b) => b.display).join());
  // Inline formulas flow with the text: a fraction is taller than a line of text.
  const frac = boxes.find((b) => b.tex === '\\frac{1}{2} + \\frac{1}{4}');
  assert.ok(frac && frac.height > 16, `fraction stacks: ${frac?.height}`);
  // A formula is set at the size of its text: the digits of a fraction in an
  // answer are as large as the text of the page (a book's inline style would
  // shrink them to a few pixels).
  const answerSizes = await page.evaluate(() => ({
    body: parseFloat(getComputedStyle(document.body).fontSize),
    digits: [...document.querySelectorAll('#velbo label mfrac > *')].map((e) => parseFloat(getComputedStyle(e).fontSize)),
  }));
  assert.ok(answerSizes.digits.length > 0, 'fractions in the answers');
  for (const size of answerSizes.digits) {
    assert.ok(size >= answerSizes.body - 0.01, `a fraction in an answer at ${size}px, the text at ${answerSizes.body}px`);
  }
  // Text in \text{} and the escaped characters read as typed.
  const third = await page.$eval('#velbo fieldset:nth-of-type(3) legend math', (m) => m.textContent);
  assert.ok(third.includes('Größe') && third.includes('<') && third.includes('&'), third);
  const form = await page.$eval('#velbo', (f) => { const r = f.getBoundingClientRect(); return r.bottom; });
  await page.screenshot({ path: join(outDir, 'formel-quiz.png'), clip: { x: 200, y: 0, width: 500, height: Math.ceil(form) + 16 } });

  for (const { q, answers, right } of questions) {
    const set = page.locator('fieldset').filter({ has: page.locator('legend') }).nth(questions.findIndex((x) => x.q === q));
    await set.locator('input[type=radio]').nth(right - 1).check();
  }
  await checkAxe(page, 'quiz.php');
  await Promise.all([page.waitForNavigation(), page.click('input[type=submit]')]);
  assert.match(await page.textContent('body'), new RegExp(`${questions.length} von ${questions.length} Fragen richtig beantwortet`));
  // The score line is at least as large as the text of the page and the list
  // of right answers below it.
  const resultSizes = await page.evaluate(() => {
    const size = (e) => parseFloat(getComputedStyle(e).fontSize);
    return {
      score: size(document.querySelector('.ergebnis')),
      text: Math.max(size(document.body), ...[...document.querySelectorAll('.erg')].map(size)),
    };
  });
  assert.ok(resultSizes.score >= resultSizes.text, `score line ${resultSizes.score}px, text ${resultSizes.text}px`);
  // The right answers show their formulas too.
  const resultTex = (await mathBoxes(page)).map((b) => b.tex);
  assert.ok(resultTex.includes('\\frac{3}{4}'), `result page: ${resultTex}`);
  for (const b of await mathBoxes(page)) assert.ok(b.width > 0 && b.height > 0, `${b.tex} on result.php`);
  await checkAxe(page, 'result.php');
  assert.deepEqual(scripts, [], 'the pages load no script');

  const pages = join(work, 'served');
  mkdirSync(pages);
  writeFileSync(join(pages, 'quiz.html'), await (await fetch(`${base}/quiz.php`)).text());
  const answered = new URLSearchParams(questions.map((_, i) => [`question${i + 1}`, 'a']));
  writeFileSync(join(pages, 'result.html'), await (await fetch(`${base}/result.php`, { method: 'POST', body: answered })).text());
  vnu(['quiz.html', 'result.html'].map((f) => join(pages, f)));
  console.log(`browser formulas: passed; screenshot in ${outDir}`);
});
