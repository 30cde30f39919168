// Copies of the service's data as real gzip archives: listed newest first, made on request, downloaded and
// uploaded as raw bytes, deleted, and restored after the confirmation word (the owner's right is what allows
// a restore; the word only shows the caller meant it). A restore first keeps a "pre-restore" copy of the
// present state.
import { gunzipSync, gzipSync } from 'node:zlib';
import { bad, done, notFound } from './replies.mjs';

const restoreWord = 'OQXGRWTTY';
const maxArchiveBytes = 64 << 20;

export const emptyBackups = () => ({
  // { name, kind, createdAt, bytes }, newest first.
  archives: [],
  // The names restored, oldest first.
  restores: [],
  made: 0,
});

const backupsOf = (state) => (state.backups ??= emptyBackups());

// The data a copy holds here: the parts of the state that stand for the community's database.
const snapshot = (state) =>
  gzipSync(
    JSON.stringify({
      roles: state.roles.roles,
      groups: state.roles.groups,
      channels: state.channels ?? null,
      access: state.access,
    }),
  );

function keep(state, kind, bytes) {
  const backups = backupsOf(state);
  backups.made += 1;
  const createdAt = new Date().toISOString();
  const name = `corvane-${createdAt.replace(/[:.]/g, '-')}-${backups.made}-${kind}.json.gz`;
  const archive = { name, kind, createdAt, bytes };
  backups.archives.unshift(archive);
  return archive;
}

const archiveOf = (state, name) => backupsOf(state).archives.find((archive) => archive.name === name);
const entryOf = ({ name, kind, createdAt, bytes }) => ({ name, kind, createdAt, size: bytes.length });

const isGzip = (bytes) => {
  try {
    gunzipSync(bytes);
    return true;
  } catch {
    return false;
  }
};

export const routes = [
  {
    method: 'GET',
    path: '/api/admin/backups',
    owner: true,
    handle: ({ state }) => ({ backups: backupsOf(state).archives.map(entryOf) }),
  },
  {
    method: 'POST',
    path: '/api/admin/backups',
    owner: true,
    handle: ({ state }) => ({ backup: entryOf(keep(state, 'manual', snapshot(state))) }),
  },
  {
    method: 'GET',
    path: '/api/admin/backups/:name/download',
    owner: true,
    handle: ({ state, params }) => {
      const archive = archiveOf(state, params.name);
      return archive ? { status: 200, bytes: archive.bytes, type: 'application/gzip' } : notFound;
    },
  },
  {
    method: 'POST',
    path: '/api/admin/backups/upload',
    owner: true,
    rawBody: maxArchiveBytes,
    handle: ({ state, request, body }) => {
      if (request.headers['content-type'] !== 'application/gzip') {
        return { status: 415, body: { code: 'bad_type', error: 'Send the backup as application/gzip' } };
      }
      if (!isGzip(body))
        return { status: 400, body: { code: 'bad_archive', error: 'The file is not a gzip backup' } };
      return { backup: entryOf(keep(state, 'uploaded', body)) };
    },
  },
  {
    method: 'DELETE',
    path: '/api/admin/backups/:name',
    owner: true,
    handle: ({ state, params }) => {
      const backups = backupsOf(state);
      const archive = archiveOf(state, params.name);
      if (!archive) return notFound;
      backups.archives = backups.archives.filter((other) => other !== archive);
      return done;
    },
  },
  {
    method: 'POST',
    path: '/api/admin/backups/:name/restore',
    owner: true,
    handle: ({ state, params, body }) => {
      if (body?.confirm !== restoreWord) return bad('the confirmation word is missing');
      const archive = archiveOf(state, params.name);
      if (!archive) return notFound;
      keep(state, 'pre-restore', snapshot(state));
      backupsOf(state).restores.push(archive.name);
      return done;
    },
  },
];

export const backupControl = (state) => ({
  /** Lists these backups ({ name, kind, createdAt, text }: `text` is the archive's content), newest first. */
  setBackups(entries) {
    backupsOf(state).archives = entries.map(({ text, ...entry }) => ({ ...entry, bytes: gzipSync(text) }));
  },
  /** The archive of a backup as a Buffer, or null. */
  backupArchive(name) {
    return archiveOf(state, name)?.bytes ?? null;
  },
  /** Every backup's entry as the list answers it, newest first. */
  backupEntries() {
    return backupsOf(state).archives.map(entryOf);
  },
  /** The names of the backups restored so far, oldest first. */
  restoredBackups() {
    return [...backupsOf(state).restores];
  },
});
