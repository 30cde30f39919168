// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { backupFileName, backupSizeText, isRestoreWord } from './backupFiles';

describe('the backups page rules', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1_048_575, '1024.0 KB'],
    [1_048_576, '1.0 MB'],
    [5_400_000, '5.1 MB'],
  ])('writes %i bytes as %s', (bytes, text) => {
    expect(backupSizeText(bytes)).toBe(text);
  });

  it.each([
    ['OQXGRWTTY', true],
    ['  OQXGRWTTY \t', true],
    ['oqxgrwtty', false],
    ['OQXGRWTTY!', false],
    ['', false],
  ])('takes %j as the restore word: %s', (typed, accepted) => {
    expect(isRestoreWord(typed)).toBe(accepted);
  });

  it.each([
    ['corvane-2026-12-01-auto.json.gz', 'corvane-2026-12-01-auto.json.gz'],
    ['../../.config/corvane/settings.json', 'settings.json'],
    ['C:\\Users\\ana\\evil.gz', 'evil.gz'],
    ['backups/..', 'corvane-backup.gz'],
    ['folder/', 'corvane-backup.gz'],
  ])('saves the backup %j under the file name %j', (name, file) => {
    expect(backupFileName(name)).toBe(file);
  });
});
