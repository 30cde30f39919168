// The plain rules of the backups page: the confirmation word, the size text and the archive's file.
import type { FileKind } from '../../foundation/fileTransfer';

export interface BackupEntry {
  name: string;
  kind: string;
  createdAt: string;
  size: number;
}

/**
 * The word the owner types before a restore. It only guards against a slip of the hand: the service allows a
 * restore by the owner's right alone.
 */
export const restoreWord = 'OQXGRWTTY';

export const isRestoreWord = (typed: string) => typed.trim() === restoreWord;

export const backupFileKind: FileKind = {
  filterName: 'Corvane backup',
  extensions: ['gz'],
  mimeType: 'application/gzip',
};

/** Bytes as "512 B", "1.5 KB" or "2.0 MB". */
export function backupSizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1_048_576).toFixed(1)} MB`;
}

const fallbackFileName = 'corvane-backup.gz';

/**
 * The file name a downloaded backup is saved under. The name comes from the service, so only its last path part
 * is kept: a "/", "\" or ".." in it cannot move the file out of the folder the member picks.
 */
export function backupFileName(name: string): string {
  const last = name.split(/[\\/]/).pop() ?? '';
  return last === '' || last === '.' || last === '..' ? fallbackFileName : last;
}

export const readBackupEntry = (record: Record<string, unknown>): BackupEntry => ({
  name: String(record.name),
  kind: String(record.kind),
  createdAt: String(record.createdAt),
  size: typeof record.size === 'number' ? record.size : 0,
});
