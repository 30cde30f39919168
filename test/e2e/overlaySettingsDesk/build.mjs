// Bundles the overlay settings page into one script that a test evaluates in an already loaded page.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestBundle } from '../testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

export const buildOverlaySettingsDesk = () =>
  buildTestBundle(path.join(here, 'desk.tsx'), 'overlaySettingsDesk');
