// The service's speech folder: files such as the speech-recognition model archive, served from a folder
// given to the service when it starts. A name that is not a plain file name there answers 404, so nothing
// outside the folder can be reached.
import { readFile } from 'node:fs/promises';
import path from 'node:path';

// The speech model is an archive; the GPS voice manifest is JSON; anything else (voice packs) is bytes.
const typeOf = (name) =>
  name.endsWith('.tar.gz')
    ? 'application/gzip'
    : name.endsWith('.json')
      ? 'application/json'
      : 'application/octet-stream';

const isPlainName = (name) =>
  name !== '.' && name !== '..' && path.basename(name) === name && !name.includes('\\');

/** The routes of the speech folder `folder` (none given: every file answers 404). */
export function speechRoutes(folder) {
  return [
    {
      method: 'GET',
      path: '/speech/:name',
      handle: async ({ params }) => {
        if (!folder || !isPlainName(params.name)) return { status: 404, body: { code: 'not_found' } };
        try {
          const bytes = await readFile(path.join(folder, params.name));
          return { status: 200, bytes, type: typeOf(params.name) };
        } catch {
          return { status: 404, body: { code: 'not_found' } };
        }
      },
    },
  ];
}
