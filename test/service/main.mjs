// Runs the fake community service on its own:
//   node test/service/main.mjs [--port N] [--speech-folder DIR]
// It prints its origin on the first line of standard output and stops on
// SIGINT or SIGTERM.
import { parseArgs } from 'node:util';
import { startService } from './service.mjs';

const { values } = parseArgs({
  options: { port: { type: 'string', default: '0' }, 'speech-folder': { type: 'string' } },
});
const port = Number(values.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error('fake service: --port takes a number from 0 to 65535');
  process.exit(2);
}

const service = await startService({ port, speechFolder: values['speech-folder'] });
console.log(service.origin);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => service.stop().then(() => process.exit(0)));
}
