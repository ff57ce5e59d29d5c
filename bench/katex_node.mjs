// KaTeX itself under node, for the formula row of the benchmarks: the same
// formulas as velbo-bench-formula's "performula" mode, MathML output with
// the options of the program, timed after KaTeX is loaded.
//   node bench/katex_node.mjs [FORMULAS] [RUNS]
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const katex = require('/usr/share/javascript/katex/katex.min.js');
const formulas = Number(process.argv[2] ?? 1000);
const runs = Number(process.argv[3] ?? 5);
const options = { output: 'mathml', displayMode: false, throwOnError: true, trust: false, strict: 'ignore',
  maxExpand: 1000, maxSize: 20, globalGroup: false };

const times = [];
for (let run = 0; run < runs; ++run) {
  // A fresh set of formulas each run, so that no run meets a formula twice.
  const start = process.hrtime.bigint();
  for (let q = 1; q <= formulas; ++q)
    katex.renderToString(`\\frac{${q + run * formulas}}{${q + 1}} + \\sqrt{x_{${q}}^2}`, options);
  times.push(Number(process.hrtime.bigint() - start) / 1e6 / formulas);
}
times.sort((a, b) => a - b);
console.log(`katex under node: ${times[Math.floor(times.length / 2)].toFixed(3)} ms per formula (median of ${runs} runs of ${formulas})`);
