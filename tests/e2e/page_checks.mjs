// The checks of a page the browser tests share: axe-core on the page as the
// browser shows it, and the Nu HTML Checker on pages as they were served.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import assert from 'node:assert/strict';

const require = createRequire(import.meta.url);
const axePath = require.resolve('axe-core/axe.min.js');
const vnuJar = join(dirname(require.resolve('vnu-jar/package.json')), 'build', 'dist', 'vnu.jar');

// No violation on page; `what` names it in the failure.
export const checkAxe = async (page, what) => {
  await page.addScriptTag({ path: axePath });
  const result = await page.evaluate(() => window.axe.run(document));
  const found = result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(', ')})`);
  assert.deepEqual(found, [], `axe-core on ${what}`);
  assert.ok(result.passes.length > 10, `axe-core ran its rules on ${what}`);
};

// The style sheet sets MathML Core's math-style (fractions in answers at the
// size of their text, as Chromium draws them); the checker's CSS grammar does
// not know that property yet. Only this one message is passed over.
const unknownToTheChecker = ['--filterpattern', '.*Property “math-style” doesn.t exist.*'];

// No error in the files; extra: more options of the checker.
export const vnu = (files, extra = []) => {
  const r = spawnSync('java', ['-jar', vnuJar, '--errors-only', ...unknownToTheChecker, ...extra, ...files],
    { encoding: 'utf8' });
  assert.equal(r.status, 0, `Nu HTML Checker:\n${r.stderr}${r.stdout}`);
};
