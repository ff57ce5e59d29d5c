// The quiz options in a real browser: velbo-cli writes a quiz with shuffled
// answers and questions in the mode for phones and screen readers, PHP's
// built-in web server serves it, headless Chromium takes it. axe-core checks
// the pages for accessibility faults, the Nu HTML Checker (vnu.jar on Java)
// checks the HTML and the style sheet. Then the same quiz with a question
// pool: two questions per visit, scored out of two, a changed selection not
// scored.
//   node quiz_options_e2e.mjs --cli PATH/velbo-cli --out OUTPUT_DIR
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { cliAndOut, makeWork, runInBrowser, writeQuestionFile } from './quiz_site.mjs';
import { checkAxe, vnu } from './page_checks.mjs';

const { cli, outDir } = cliAndOut();

const title = 'Erdkunde für die 7b';
const questions = [
  { q: 'Hauptstadt von Frankreich?', answers: ['Berlin', 'Paris', 'Rom', 'Madrid'], right: 2 },
  { q: 'Längster Fluss Europas?', answers: ['Wolga', 'Donau', 'Rhein'], right: 1 },
  { q: 'Welches Wort ist am längsten?', answers: ['Donaudampfschifffahrtsgesellschaftskapitän', 'Haus', 'Baum'], right: 1 },
  { q: 'Höchster Berg der Alpen?', answers: ['Zugspitze', 'Mont Blanc', 'Matterhorn', 'Großglockner'], right: 2 },
  { q: 'Wie viele Bundesländer hat Deutschland?', answers: ['12', '16'], right: 2 },
];

const { work, site } = makeWork('velbo-options-e2e-');
writeQuestionFile(work, title, questions);
writeFileSync(join(work, 'Velbo.ini'), [
  '[Programmeinstellungen]', `PHP-Pfad=${site}`, 'OnlyINC=0', '[PHP-Einstellungen]',
  'Velbo-Quizbreite=600', 'Antworten mischen=1', 'Fragen mischen=1', 'Barrierefrei=1', '',
].join('\r\n'));

const gen = spawnSync(cli, ['generate'], { cwd: work, encoding: 'utf8' });
assert.equal(gen.status, 0, `velbo-cli generate: ${gen.stderr}`);

// The form as shown: per question its field name, shown number and text,
// and per answer the value sent, the letter shown and the text.
const readForm = (page) => page.$$eval('#velbo fieldset', (sets) => sets.map((fs) => {
  const legend = fs.querySelector('legend').textContent.trim();
  const answers = [...fs.querySelectorAll('input[type=radio]')].map((input) => {
    const label = fs.querySelector(`label[for="${CSS.escape(input.id)}"]`).textContent.trim();
    return { name: input.name, value: input.value, label };
  });
  return { legend, answers };
}));

await runInBrowser({ site, work, showLog: (phpLog) => /PHP (Warning|Fatal|Parse)/.test(phpLog) }, async ({ browser, base }) => {
  // Shuffling: other orders within a bounded number of loads, numbered and
  // lettered as shown, and the right answers still score full marks.
  const page = await browser.newPage({ viewport: { width: 900, height: 900 } });
  const questionOrders = new Set();
  const answerOrders = new Set();
  for (let load = 0; load < 20; load++) {
    await page.goto(`${base}/quiz.php`);
    const form = await readForm(page);
    assert.equal(form.length, questions.length);
    for (const [i, { legend, answers }] of form.entries()) {
      const own = Number(answers[0].name.replace('question', '')) - 1;
      assert.equal(legend, `${i + 1}. ${questions[own].q}`, 'numbered as shown');
      assert.equal(answers.length, questions[own].answers.length);
      for (const [k, a] of answers.entries()) {
        const shown = String.fromCharCode(97 + k);
        const j = a.value.charCodeAt(0) - 97;
        assert.equal(a.label, `${shown}) ${questions[own].answers[j]}`, 'lettered as shown, value is its own letter');
      }
    }
    questionOrders.add(form.map((f) => f.answers[0].name).join());
    answerOrders.add(form.map((f) => f.answers.map((a) => a.value).join('')).sort().join());
  }
  assert.ok(questionOrders.size > 1, 'questions in more than one order');
  assert.ok(answerOrders.size > 1, 'answers in more than one order');

  await page.goto(`${base}/quiz.php`);
  // The tab shows the quiz title; the order shown is the order of the result.
  assert.equal(await page.title(), title);
  const shownOrder = (await readForm(page)).map(({ legend }) => legend);
  for (const { q, answers, right } of questions) {
    const label = page.locator('fieldset', { has: page.locator('legend', { hasText: q }) })
      .locator('label', { hasText: answers[right - 1] });
    await page.check(`#${await label.getAttribute('for')}`);
  }
  await checkAxe(page, 'quiz.php');
  await Promise.all([page.waitForNavigation(), page.click('input[type=submit]')]);
  const body = await page.textContent('body');
  assert.match(body, new RegExp(`${questions.length} von ${questions.length} Fragen richtig beantwortet`));
  assert.equal(await page.title(), `Ergebnis: ${title}`);
  assert.deepEqual(await page.$$eval('#velbo h2', (hs) => hs.map((h) => h.textContent.trim())), shownOrder,
    'the right answers in the order the questions were shown');
  // The result page's styles apply: the right answers in their own font.
  assert.equal(await page.$eval('.erg', (e) => getComputedStyle(e).fontSize), '14px');
  assert.equal(await page.$eval('#velbo h2', (e) => getComputedStyle(e).fontWeight), '700');
  await checkAxe(page, 'result.php');

  // Phones: no horizontal scrolling, on the narrowest common width too.
  for (const width of [320, 360, 390]) {
    const phone = await browser.newPage({ viewport: { width, height: 740 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    for (const path of ['quiz.php', 'result.php']) {
      await phone.goto(`${base}/${path}`);
      const { scroll, client } = await phone.evaluate(() => ({
        scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth,
      }));
      assert.ok(scroll <= client, `${path} at ${width}px scrolls sideways: ${scroll} > ${client}`);
    }
    if (width === 360) {
      await phone.goto(`${base}/quiz.php`);
      await phone.screenshot({ path: join(outDir, 'handy-quiz.png'), fullPage: true });
      // No text smaller than 16 px on a phone: labels, legends, the button,
      // and on the result page the score and the right answers.
      const smallText = () => phone.evaluate(() => {
        const small = [];
        for (const el of document.querySelectorAll('body *')) {
          const ownText = [...el.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim());
          const size = parseFloat(getComputedStyle(el).fontSize);
          if ((ownText || el.matches('input[type=submit]')) && size < 16) small.push(`${el.tagName} ${size}px`);
        }
        return small;
      });
      assert.deepEqual(await smallText(), [], 'quiz.php at 360px');
      for (const fieldset of await phone.$$('fieldset')) await (await fieldset.$('input[type=radio]')).check();
      await Promise.all([phone.waitForNavigation(), phone.click('input[type=submit]')]);
      assert.match(await phone.textContent('body'), /Fragen richtig beantwortet/);
      assert.deepEqual(await smallText(), [], 'result.php at 360px');
    }
    await phone.close();
  }

  // The Nu HTML Checker on the pages as served, and on the style sheet.
  const pages = join(work, 'served');
  mkdirSync(pages);
  writeFileSync(join(pages, 'quiz.html'), await (await fetch(`${base}/quiz.php`)).text());
  const answered = new URLSearchParams(questions.map((_, i) => [`question${i + 1}`, 'a']));
  writeFileSync(join(pages, 'result.html'), await (await fetch(`${base}/result.php`, { method: 'POST', body: answered })).text());
  writeFileSync(join(pages, 'result-unvollstaendig.html'), await (await fetch(`${base}/result.php`)).text());
  vnu([...['quiz.html', 'result.html', 'result-unvollstaendig.html'].map((f) => join(pages, f)), join(site, 'style.css')],
    ['--also-check-css']);

  // The question pool: two of the five questions per visit, drawn on the
  // server; the result counts exactly those, a changed selection nothing.
  writeFileSync(join(work, 'Velbo.ini'), [
    '[Programmeinstellungen]', `PHP-Pfad=${site}`, 'OnlyINC=0', '[PHP-Einstellungen]',
    'Velbo-Quizbreite=600', 'Antworten mischen=1', 'Fragen mischen=1', 'Barrierefrei=1', 'Fragen je Besuch=2', '',
  ].join('\r\n'));
  const regen = spawnSync(cli, ['generate'], { cwd: work, encoding: 'utf8' });
  assert.equal(regen.status, 0, `velbo-cli generate with a pool: ${regen.stderr}`);
  // The server shows the new quiz once it serves it (bounded): a quiz of all
  // five questions still being served from before the regeneration is not
  // what the pool is tested for.
  const servedFieldsets = async () => ((await (await fetch(`${base}/quiz.php`)).text()).match(/<fieldset/g) || []).length;
  for (let i = 0; i < 50 && (await servedFieldsets()) !== 2; i++) await new Promise((r) => setTimeout(r, 100));
  const drawnNames = new Set();
  for (let load = 0; load < 40; load++) {
    await page.goto(`${base}/quiz.php`);
    const form = await readForm(page);
    assert.equal(form.length, 2, 'two questions per visit');
    form.forEach(({ legend }, i) => assert.ok(legend.startsWith(`${i + 1}. `), `numbered as shown: ${legend}`));
    for (const { answers } of form) drawnNames.add(answers[0].name);
  }
  assert.equal(drawnNames.size, questions.length, 'every question drawn within 40 visits');

  const answerShown = async (p) => {
    const shown = (await readForm(p)).map(({ legend }) => legend);
    for (const legend of shown) {
      const { answers, right } = questions.find(({ q }) => legend.endsWith(q));
      const label = p.locator('fieldset', { has: p.locator('legend', { hasText: legend }) })
        .locator('label', { hasText: answers[right - 1] });
      await p.check(`#${await label.getAttribute('for')}`);
    }
    return shown;
  };
  await page.goto(`${base}/quiz.php`);
  const drawn = await answerShown(page);
  // The pages as the browser holds them, before axe-core adds its script.
  const poolQuiz = await page.content();
  await checkAxe(page, 'quiz.php with a pool');
  await Promise.all([page.waitForNavigation(), page.click('input[type=submit]')]);
  assert.match(await page.textContent('body'), /2 von 2 Fragen richtig beantwortet/);
  assert.deepEqual(await page.$$eval('#velbo h2', (hs) => hs.map((h) => h.textContent.trim())), drawn,
    'the right answers of the questions shown');
  const poolResult = await page.content();
  await checkAxe(page, 'result.php with a pool');

  // A pupil who names all questions in the hidden field gains nothing.
  await page.goto(`${base}/quiz.php`);
  await answerShown(page);
  await page.$eval('input[name=order]', (input) => { input.value = '1,2,3,4,5'; });
  await Promise.all([page.waitForNavigation(), page.click('input[type=submit]')]);
  const rejected = await page.textContent('body');
  assert.match(rejected, /Dieses Formular wird nicht gewertet: Die Auswahl der Fragen fehlt oder wurde verändert\./);
  assert.doesNotMatch(rejected, /Fragen richtig beantwortet/);
  const poolRejected = await page.content();
  await checkAxe(page, 'result.php for a changed selection');
  writeFileSync(join(pages, 'pool-quiz.html'), poolQuiz);
  writeFileSync(join(pages, 'pool-result.html'), poolResult);
  writeFileSync(join(pages, 'pool-abgelehnt.html'), poolRejected);
  vnu(['pool-quiz.html', 'pool-result.html', 'pool-abgelehnt.html'].map((f) => join(pages, f)));
  console.log(`browser quiz options: passed; screenshots in ${outDir}`);
});
