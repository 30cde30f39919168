import { startApp, startDisplay } from './harness.mjs';
const log = (...a) => console.error(new Date().toISOString(), ...a);
const display = await startDisplay();
const app = await startApp({ binary: process.argv[2], display: display.display, env: {NIMBRA_E2E_PAGES: process.argv[3]} });
const main = await app.pageOf('main');
await main.evaluate(() => setTimeout(() => location.reload(), 0));
const code = await Promise.race([app.exited, new Promise((r) => setTimeout(() => r('running'), 8000))]);
log('exit', code); console.error(app.output().split('\n').filter(l => !l.includes('*')).slice(-15).join('\n'));
await app.stop(); display.stop();
