// Bundles the simulator desk into one script that a test evaluates in an already loaded page.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestBundle } from '../testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

export const buildSimulatorDesk = () => buildTestBundle(path.join(here, 'desk.tsx'), 'simulatorDesk');
