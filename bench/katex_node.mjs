// KaTeX itself under node, for the formula row of the benchmarks: the same
// formulas as velbo-bench-formula's "performula" mode, MathML output with
// the options of the program. Prints the wall and CPU time per formula: for
// a run in a warm process (KaTeX loaded, the median of the runs) and for the
// first run including the load of KaTeX (as a generation run starts its
// engine).
//   node bench/katex_node.mjs [FORMULAS] [RUNS]
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const formulas = Number(process.argv[2] ?? 1000);
const runs = Number(process.argv[3] ?? 5);
const options = { output: 'mathml', displayMode: false, throwOnError: true, trust: false, strict: 'ignore',
  maxExpand: 1000, maxSize: 20, globalGroup: false };

const cpuMs = (usage) => (usage.user + usage.system) / 1e3;
const loadCpu = process.cpuUsage();
const loadWall = process.hrtime.bigint();
const katex = require('/usr/share/javascript/katex/katex.min.js');
const load = { wall: Number(process.hrtime.bigint() - loadWall) / 1e6, cpu: cpuMs(process.cpuUsage(loadCpu)) };

const walls = [];
const cpus = [];
for (let run = 0; run < runs; ++run) {
  // A fresh set of formulas each run, so that no run meets a formula twice.
  const cpu = process.cpuUsage();
  const start = process.hrtime.bigint();
  for (let q = 1; q <= formulas; ++q)
    katex.renderToString(`\\frac{${q + run * formulas}}{${q + 1}} + \\sqrt{x_{${q}}^2}`, options);
  walls.push(Number(process.hrtime.bigint() - start) / 1e6 / formulas);
  cpus.push(cpuMs(process.cpuUsage(cpu)) / formulas);
}
const firstWall = walls[0] + load.wall / formulas;
const firstCpu = cpus[0] + load.cpu / formulas;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
console.log(`katex under node: ${median(walls).toFixed(3)} ms per formula, CPU ${median(cpus).toFixed(3)} ms ` +
  `(median of ${runs} runs of ${formulas}); first run with the load of KaTeX: ${firstWall.toFixed(3)} ms, ` +
  `CPU ${firstCpu.toFixed(3)} ms`);
