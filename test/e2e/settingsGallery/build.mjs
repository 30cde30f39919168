// Bundles the settings window with stand-in page bodies into one script that a test evaluates in an already
// loaded page.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildTestBundle } from '../testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

export const buildSettingsGallery = () => buildTestBundle(path.join(here, 'gallery.tsx'), 'settingsGallery');
