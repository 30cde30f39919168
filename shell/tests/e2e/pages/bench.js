// Measures the bridge from inside the page, with no debugger attached, and
// reports the figures to the host.
const shell = window.__NIMBRA_INTERNALS__;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const time = async (fn) => {
  const start = performance.now();
  await fn();
  return performance.now() - start;
};

async function run() {
  for (let i = 0; i < 200; i++) await shell.invoke('echo', {});
  const json = [];
  for (let i = 0; i < 2000; i++) json.push(await time(() => shell.invoke('echo', { i })));
  json.sort((a, b) => a - b);

  const size = 16 * 1024 * 1024;
  const buffer = new Uint8Array(size);
  for (let i = 0; i < size; i++) buffer[i] = (i * 7) & 255;
  const engine = [];
  const toHost = [];
  const toPage = [];
  for (let round = 0; round < 7; round++) {
    engine.push(await time(() => new Response(buffer).arrayBuffer()));
    toHost.push(await time(() => shell.invoke('sink', buffer)));
    toPage.push(await time(() => shell.invoke('bytes', { size })));
  }
  await shell.invoke('report', {
    jsonP50: json[Math.floor(json.length * 0.5)],
    jsonP99: json[Math.floor(json.length * 0.99)],
    engine: median(engine),
    toHost: median(toHost),
    toPage: median(toPage),
  });
}

run().catch((error) => shell.invoke('report', { error: String(error) }));
