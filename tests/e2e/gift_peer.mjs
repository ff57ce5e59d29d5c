// A real GIFT reader checks our GIFT export: gift-pegjs must parse every file
// velbo-cli writes, and find the same questions with the same right answers
// (several of them with weights that share 100 %), the same feedback per
// answer and the same explanation as the question file they were exported from.
//   node gift_peer.mjs --cli PATH/velbo-cli --fixtures DIR
import { createRequire } from 'module';
import { execFileSync, spawnSync } from 'child_process';
import fs from 'fs';
import os from 'os';
import path from 'path';

const require = createRequire(import.meta.url);
const { parse } = require('gift-pegjs');

const arg = (name) => process.argv[process.argv.indexOf(name) + 1];
const cli = path.resolve(arg('--cli'));
const fixtures = path.resolve(arg('--fixtures'));

// Windows-1252 bytes 80 to 9F (the rest is Latin-1); Node without full ICU
// decodes "windows-1252" as Latin-1.
const cp1252High = '\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f' +
  '\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178';
const fromCp1252 = (bytes) => Array.from(bytes, (b) => (b >= 0x80 && b < 0xa0 ? cp1252High[b - 0x80] : String.fromCharCode(b))).join('');

// The records of a question file: UTF-8 with its mark, else Windows-1252.
function readQuestionFile(file) {
  const bytes = fs.readFileSync(file);
  const text = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf
    ? new TextDecoder('utf-8').decode(bytes.subarray(3))
    : fromCp1252(bytes);
  const lines = text.split(/\r\n|\r|\n/);
  if (lines[lines.length - 1] === '') lines.pop();
  const records = [];
  for (let i = 2; i < lines.length;) {
    const r = { text: lines[i], right: Number(lines[i + 1]), answers: [] };
    i += 2;
    while (i < lines.length && !lines[i].includes('*')) r.answers.push(lines[i++]);
    Object.assign(r, detailsOf(lines[i] || '*', r));
    i++;
    records.push(r);
  }
  return records;
}

// The fields after a record's "*": richtig=1,3, erklaerung=..., rueckmeldungN=...
// (values %-escaped).
function detailsOf(terminator, record) {
  const details = { rights: record.right > 0 ? [record.right] : [], feedback: [], explanation: '' };
  for (const field of terminator.slice(terminator.indexOf('*') + 1).split('\t')) {
    const eq = field.indexOf('=');
    if (eq <= 0) continue;
    const key = field.slice(0, eq);
    const value = decodeURIComponent(field.slice(eq + 1).replace(/%(?![0-9A-Fa-f]{2})/g, '%25'));
    if (key === 'richtig') details.rights = value.split(',').map(Number);
    else if (key === 'erklaerung') details.explanation = value;
    else if (/^rueckmeldung\d+$/.test(key)) details.feedback[Number(key.slice(12)) - 1] = value;
  }
  return details;
}

// gift-pegjs joins runs of blanks into one in moodle-formatted texts.
const squeeze = (s) => s.replace(/\s+/g, ' ').trim();

let failures = 0;
function check(name, condition, detail) {
  if (!condition) {
    failures++;
    console.error(`FAIL ${name}: ${detail}`);
  }
}

// A question of the answers "Wahr" and "Falsch" is written as GIFT's
// true/false: {TRUE#feedback when answered wrong#feedback when answered right}
// (gift-pegjs names the two by their place: trueFeedback, falseFeedback).
function checkTrueFalse(name, q, r, i) {
  check(name, q.type === 'TF', `question ${i + 1} read as ${q.type}, expected TF`);
  check(name, squeeze(q.stem.text) === squeeze(r.text), `question ${i + 1}: ${JSON.stringify(q.stem.text)} != ${JSON.stringify(r.text)}`);
  const right = r.rights[0] - 1;
  check(name, q.isTrue === (right === 0), `question ${i + 1}: isTrue ${q.isTrue}, right answer ${r.rights[0]}`);
  const text = (f) => (f ? squeeze(f.text) : '');
  const wrongFeedback = squeeze(r.feedback[1 - right] || '');
  const rightFeedback = squeeze(r.feedback[right] || '');
  check(name, text(q.trueFeedback) === wrongFeedback && text(q.falseFeedback) === rightFeedback,
    `feedback of question ${i + 1}: ${JSON.stringify([q.trueFeedback, q.falseFeedback])} != ${JSON.stringify([wrongFeedback, rightFeedback])}`);
  const explanation = q.globalFeedback ? squeeze(q.globalFeedback.text) : '';
  check(name, explanation === squeeze(r.explanation),
    `explanation of question ${i + 1}: ${JSON.stringify(explanation)} != ${JSON.stringify(r.explanation)}`);
}

function exportAndCompare(name, dir) {
  const records = readQuestionFile(path.join(dir, 'fragen.txt')).filter((r) => r.answers.length >= 2);
  const out = spawnSync(cli, ['export', 'gift', 'out.gift'], { cwd: dir, encoding: 'utf8' });
  check(name, out.status === 0, `export exit ${out.status}: ${out.stderr} ${out.error || ''}`);
  if (out.status !== 0) return;
  const gift = fs.readFileSync(path.join(dir, 'out.gift'), 'utf8');
  let parsed;
  try {
    parsed = parse(gift).filter((q) => q.type !== 'Category');
  } catch (e) {
    check(name, false, `gift-pegjs cannot parse the export: ${e.message}\n${gift}`);
    return;
  }
  check(name, parsed.length === records.length, `${parsed.length} questions, expected ${records.length}\n${gift}`);
  parsed.forEach((q, i) => {
    const r = records[i];
    if (!r) return;
    if (r.answers.join('|') === 'Wahr|Falsch' && r.rights.length === 1) {
      checkTrueFalse(name, q, r, i);
      return;
    }
    check(name, q.type === 'MC', `question ${i + 1} read as ${q.type}`);
    check(name, squeeze(q.stem.text) === squeeze(r.text), `question ${i + 1}: ${JSON.stringify(q.stem.text)} != ${JSON.stringify(r.text)}`);
    const choices = (q.choices || []).map((c) => squeeze(c.text.text));
    check(name, JSON.stringify(choices) === JSON.stringify(r.answers.map(squeeze)),
      `answers of question ${i + 1}: ${JSON.stringify(choices)} != ${JSON.stringify(r.answers)}`);
    // One right answer "=", several with weights that share 100 %.
    const rights = (q.choices || []).map((c, k) => (c.isCorrect || c.weight > 0 ? k + 1 : 0)).filter((k) => k);
    check(name, JSON.stringify(rights) === JSON.stringify(r.rights),
      `right answers of question ${i + 1}: ${JSON.stringify(rights)} != ${JSON.stringify(r.rights)}`);
    if (r.rights.length > 1) {
      const sum = q.choices.reduce((total, c) => total + (c.weight > 0 ? c.weight : 0), 0);
      check(name, Math.abs(sum - 100) < 0.001, `weights of question ${i + 1} add up to ${sum}`);
      const all = q.choices.reduce((total, c) => total + c.weight, 0);
      const wrong = q.choices.length - r.rights.length;
      check(name, wrong < r.rights.length || all <= 0.001, `ticking all of question ${i + 1} gains ${all}`);
    }
    const feedback = (q.choices || []).map((c) => (c.feedback ? squeeze(c.feedback.text) : ''));
    const expected = r.answers.map((_, k) => squeeze(r.feedback[k] || ''));
    check(name, JSON.stringify(feedback) === JSON.stringify(expected),
      `feedback of question ${i + 1}: ${JSON.stringify(feedback)} != ${JSON.stringify(expected)}`);
    const explanation = q.globalFeedback ? squeeze(q.globalFeedback.text) : '';
    check(name, explanation === squeeze(r.explanation),
      `explanation of question ${i + 1}: ${JSON.stringify(explanation)} != ${JSON.stringify(r.explanation)}`);
  });
  console.log(`${name}: ${parsed.length} questions checked`);
}

// A quiz of awkward texts, typed as the program saves it (UTF-8 with mark).
const awkward = [
  ['Wie heißt „die Größte“: Köln, München oder Düsseldorf?', 2, ['Köln', 'München', 'Düsseldorf']],
  ['Was ergibt {a} = ~b # c : d; e?', 5, ['~x', '=y', '#z', '{w}', 'a:b;c', '"zitiert" und \'so\'']],
  ['A. Lincoln oder B) Washington?', 1, ['ANSWER: A', 'B) nein']],
  ['// kein Kommentar [html] \\n kein Umbruch \\', 2, ['a\\', '\\b']],
  ['::Kein Name:: und $CATEGORY', 1, ['<b>x</b>', '&quot;']],
  ['Ohne Markierung?', 0, ['ja', 'nein']],
  ['Sechs Antworten?', 6, ['1', '2', '3', '4', '5', '6']],
];
const lines = ['V1.00', 'Peer'];
for (const [text, right, answers] of awkward) lines.push(text, String(right), ...answers, '*');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velbo-gift-peer-'));
try {
  fs.writeFileSync(path.join(work, 'fragen.txt'), '\ufeff' + lines.join('\r\n') + '\r\n');
  exportAndCompare('awkward texts', work);

  // Several right answers, feedback and explanations with GIFT's own characters.
  const rich = fs.mkdtempSync(path.join(work, 'rich-'));
  fs.writeFileSync(path.join(rich, 'fragen.txt'), '\ufeff' + [
    'V1.10', 'Reich',
    'Welche sind gerade?', '1', '2', '3', '4', '5', '*\trichtig=1,3\trueckmeldung2=Nein: 3 \u2260 2\u00b7k {~=#}',
    'Alles oder nichts?', '2', 'a', 'b', 'c', '*\trichtig=2,3\tpunkte=alles\terklaerung=b%25 und c, nicht #a',
    'Eine mit Erklärung?', '1', 'ja', 'nein', '*\trueckmeldung1=<b>genau</b>\terklaerung=// weil [html] so',
  ].join('\r\n') + '\r\n');
  exportAndCompare('several right answers and feedback', rich);

  // Every hand-written fixture, imported and exported again.
  for (const fixture of fs.readdirSync(fixtures).sort()) {
    const dir = fs.mkdtempSync(path.join(work, 'f-'));
    fs.copyFileSync(path.join(fixtures, fixture), path.join(dir, 'in'));
    execFileSync(cli, ['import', 'in', '--replace'], { cwd: dir, stdio: ['ignore', 'ignore', 'ignore'] });
    exportAndCompare(fixture, dir);
  }
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures) {
  console.error(`${failures} failures`);
  process.exit(1);
}
