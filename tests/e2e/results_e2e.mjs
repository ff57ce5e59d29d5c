// A quiz that collects results in a real browser: velbo-cli writes it with
// "Ergebnisse sammeln" (accessible pages), PHP's built-in web server serves
// it, headless Chromium types a pseudonym and sends it. The form with the
// field "Kürzel" and its hidden fields, and the result page with the note
// that the answers were stored, pass axe-core and the Nu HTML Checker.
//   node results_e2e.mjs --cli PATH/velbo-cli --out OUTPUT_DIR
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { cliAndOut, makeWork, runInBrowser } from './quiz_site.mjs';
import { checkAxe, vnu } from './page_checks.mjs';

const { cli, outDir } = cliAndOut();
const title = 'Tiere im Wald';
const lines = ['V1.10', title,
  'Welches Tier legt Eier?', '2', 'Fuchs', 'Specht', 'Reh',
  '*',
  'Welche Tiere haben Federn?', '1', 'Eule', 'Dachs', 'Meise', 'Igel',
  '*\trichtig=1,3\tpunkte=teil',
];

const { work, site } = makeWork('velbo-results-e2e-');
writeFileSync(join(work, 'fragen.txt'),
  Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(lines.map((l) => l + '\r\n').join(''), 'utf8')]));
writeFileSync(join(work, 'Velbo.ini'), [
  '[Programmeinstellungen]', `PHP-Pfad=${site}`, 'OnlyINC=0',
  '[PHP-Einstellungen]', 'Barrierefrei=1', 'Antworten mischen=1', 'Ergebnisse sammeln=1', '',
].join('\r\n'));

const gen = spawnSync(cli, ['generate'], { cwd: work, encoding: 'utf8' });
assert.equal(gen.status, 0, `velbo-cli generate: ${gen.stderr}`);
assert.equal(gen.stderr, '', 'nothing on stderr');

await runInBrowser({ site, work, showLog: (phpLog) => /PHP (Warning|Fatal|Parse|Notice|Deprecated)/.test(phpLog) },
  async ({ browser, base }) => {
    const page = await browser.newPage({ viewport: { width: 900, height: 1000 } });
    await page.goto(`${base}/quiz.php`);
    assert.equal(await page.title(), title);

    // The pseudonym field, named by its label, and the two hidden fields.
    const pseudonym = page.getByLabel('Kürzel (nicht den echten Namen):');
    assert.equal(await pseudonym.getAttribute('maxlength'), '12');
    assert.match(await page.locator('input[type=hidden][name=token]').getAttribute('value'), /^[0-9a-f]{64}$/);
    assert.equal(await page.locator('input[type=hidden][name=velbo_ende]').count(), 1);
    await pseudonym.fill('Jörg 7b');
    await page.getByLabel('Specht', { exact: false }).check();
    await page.getByLabel('Eule', { exact: false }).check();
    await page.getByLabel('Dachs', { exact: false }).check();
    await checkAxe(page, 'quiz.php');
    await page.screenshot({ path: join(outDir, 'results-quiz.png'), fullPage: true });
    await Promise.all([page.waitForNavigation(), page.click('input[type=submit]')]);

    const text = await page.textContent('body');
    assert.match(text, /Ihre Antworten wurden gespeichert\./);
    assert.match(text, /1 von 2 Punkten erreicht/);
    await checkAxe(page, 'result.php');
    await page.screenshot({ path: join(outDir, 'results-result.png'), fullPage: true });
    // The reload: the same form again, said and not stored twice.
    await page.reload();
    assert.match(await page.textContent('body'), /schon gesendet/);
    await checkAxe(page, 'result.php after a reload');

    // The pages as served, for the Nu HTML Checker: a new form, sent twice.
    const served = await (await fetch(`${base}/quiz.php`)).text();
    const token = served.match(/name="token" value="([0-9a-f]+)"/)[1];
    const sent = () => fetch(`${base}/result.php`, {
      method: 'POST',
      body: new URLSearchParams([['token', token], ['kuerzel', 'Ümit'], ['question1', 'b'], ['question2[]', 'a'],
        ['question2[]', 'c'], ['velbo_ende', '1']]),
    }).then((r) => r.text());
    const result = await sent();
    assert.match(result, /Ihre Antworten wurden gespeichert\./);
    const reloaded = await sent();
    assert.match(reloaded, /schon gesendet/);
    const pages = join(work, 'served');
    mkdirSync(pages);
    writeFileSync(join(pages, 'quiz.html'), served);
    writeFileSync(join(pages, 'result.html'), result);
    writeFileSync(join(pages, 'reloaded.html'), reloaded);
    vnu(['quiz.html', 'result.html', 'reloaded.html'].map((f) => join(pages, f)));
    console.log(`browser results: passed; screenshots in ${outDir}`);
  });
