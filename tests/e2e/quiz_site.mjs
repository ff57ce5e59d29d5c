// What the browser tests share: the command line, a working directory with
// the question file, PHP's built-in web server on a free port, headless
// Chromium, and the clean-up that leaves no process and no file behind.
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const arg = (name) => {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) throw new Error(`missing ${name}`);
  return process.argv[i + 1];
};

// velbo-cli and the directory for the screenshots (created).
export const cliAndOut = () => {
  const cli = resolve(arg('--cli'));
  const outDir = arg('--out');
  mkdirSync(outDir, { recursive: true });
  return { cli, outDir };
};

// A fresh working directory with an empty "site" directory in it.
export const makeWork = (prefix) => {
  const work = mkdtempSync(join(tmpdir(), prefix));
  const site = join(work, 'site');
  mkdirSync(site);
  return { work, site };
};

// fragen.txt as the program writes it: BOM, CRLF, per question its text,
// the number of the right answer, the answers and "*".
export const writeQuestionFile = (work, title, questions) => {
  const lines = ['V1.00', title];
  for (const { q, answers, right } of questions) lines.push(q, String(right), ...answers, '*');
  writeFileSync(join(work, 'fragen.txt'),
    Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(lines.map((l) => l + '\r\n').join(''), 'utf8')]));
};

const freePort = () => new Promise((res, rej) => {
  const s = createServer();
  s.once('error', rej);
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => res(port)); });
});

const launchChromium = () => chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

// Serves site with php -S, launches Chromium and runs body({ browser, base }).
// A failure is printed with PHP's log (when showLog says so for that log);
// afterwards the browser and the server end, work is removed, and the
// process exits 0 or 1.
export const runInBrowser = async ({ site, work, showLog = (log) => log !== '' }, body) => {
  const port = await freePort();
  const php = spawn('php', ['-S', `127.0.0.1:${port}`, '-t', site], { stdio: ['ignore', 'ignore', 'pipe'] });
  let phpLog = '';
  php.stderr.on('data', (d) => { phpLog += d; });
  const base = `http://127.0.0.1:${port}`;
  let browser;
  let failed = false;
  try {
    for (let i = 0; i < 100; i++) {
      try { const r = await fetch(`${base}/quiz.php`); if (r.ok) break; } catch { /* not up yet */ }
      await new Promise((r) => setTimeout(r, 100));
    }
    browser = await launchChromium();
    await body({ browser, base });
  } catch (e) {
    failed = true;
    console.error(e);
    if (showLog(phpLog)) console.error(`php -S:\n${phpLog}`);
  } finally {
    if (browser) await browser.close();
    php.kill();
    rmSync(work, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
};
