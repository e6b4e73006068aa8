// Solves input files of the reference network solver and prints, per file:
//   file <name> <ok|error> <warning codes, comma-separated, 0 for none> <iterations> [message]
//   link <id> <flow gpm> <head loss ft> <status code>
//   node <id> <head ft>
//   end
// `node reference_driver.mjs DIR` solves every *.inp file of DIR; `node reference_driver.mjs --serve`
// reads one path of an input file per line of its standard input and answers each in turn, so a
// caller that goes round by round loads the engine once.
import fs from "node:fs";
import path from "node:path";
import readline from "node:readline";
import { Project, Workspace, CountType, LinkProperty, NodeProperty, AnalysisStatistic } from "epanet-js";

const arg = process.argv[2];
if (!arg) {
  console.error("usage: node reference_driver.mjs DIR | --serve");
  process.exit(2);
}

// The engine reports its warnings (codes below 100) through console.warn; the caller judges the
// solution by them (unbalanced or unstable systems).
let warnings = new Set();
console.warn = (msg) => {
  const m = /Warning (\d+)/.exec(String(msg));
  if (m) warnings.add(Number(m[1]));
};
const warningList = () => (warnings.size ? [...warnings].sort((a, b) => a - b).join(",") : "0");

// The engine version is pinned with the package, so a figure measured today means the same later.
const ws = new Workspace();
if (process.env.VT_REFERENCE_ENGINE) {
  const spec = `epanet-js/engines/${process.env.VT_REFERENCE_ENGINE}`;
  const { EpanetEngine } = await import(spec);
  const wasm = fs.readFileSync(new URL("EpanetEngine.wasm", import.meta.resolve(spec)));
  await ws.loadModuleVersion(() => EpanetEngine({ wasmBinary: wasm }));
} else {
  await ws.loadModule();
}

function solve(file) {
  const out = [];
  const name = path.basename(file).replace(/\.inp$/, "");
  const model = new Project(ws);
  warnings = new Set();
  try {
    ws.writeFile("net.inp", fs.readFileSync(file));
    model.open("net.inp", "net.rpt", "");
    model.solveH();
    let iterations = -1;
    try {
      iterations = model.getStatistic(AnalysisStatistic.Iterations);
    } catch {
      // not every engine version reports it
    }
    out.push(`file ${name} ok ${warningList()} ${iterations}`);
    const links = model.getCount(CountType.LinkCount);
    for (let i = 1; i <= links; ++i) {
      out.push(
        `link ${model.getLinkId(i)} ${model.getLinkValue(i, LinkProperty.Flow)} ` +
          `${model.getLinkValue(i, LinkProperty.Headloss)} ${model.getLinkValue(i, LinkProperty.Status)}`,
      );
    }
    const nodes = model.getCount(CountType.NodeCount);
    for (let i = 1; i <= nodes; ++i) out.push(`node ${model.getNodeId(i)} ${model.getNodeValue(i, NodeProperty.Head)}`);
  } catch (e) {
    out.push(`file ${name} error ${warningList()} 0 ${String(e.message ?? e).replace(/\s+/g, " ")}`);
  }
  try {
    model.close();
  } catch {
    // a project that failed to open has nothing to close
  }
  out.push("end");
  return out.join("\n") + "\n";
}

if (arg === "--serve") {
  const rl = readline.createInterface({ input: process.stdin, terminal: false });
  for await (const line of rl) {
    if (line.trim()) process.stdout.write(solve(line.trim()));
  }
} else {
  const files = fs.readdirSync(arg).filter((f) => f.endsWith(".inp")).sort();
  process.stdout.write(files.map((f) => solve(path.join(arg, f))).join(""));
}
