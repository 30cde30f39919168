// The owner's settings page "backups": the service's copies of its database, listed, made, moved in and out as
// gzip files, deleted and restored. One action runs at a time, and while it runs every button waits.
import { createSignal, For, onMount, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { Modal, pushToast } from '../../foundation/feedback';
import { openFile, saveFile } from '../../foundation/fileTransfer';
import {
  Button,
  Card,
  EmptyState,
  fieldClass,
  IconButton,
  PathIcon,
  SecondaryButton,
  SectionHeader,
} from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { shortDateTime } from '../../map/proposals/proposalRecords';
import {
  backupFileKind,
  backupFileName,
  backupSizeText,
  isRestoreWord,
  readBackupEntry,
  restoreWord,
  type BackupEntry,
} from './backupFiles';

// A stack of disks, the backups page.
export const backupsIcon =
  'M4 6c0-1.7 3.6-3 8-3s8 1.3 8 3-3.6 3-8 3-8-1.3-8-3zM4 6v6c0 1.7 3.6 3 8 3s8-1.3 8-3V6M4 12v6c0 1.7 3.6 3 8 3s8-1.3 8-3v-6';
const downloadIcon = 'M12 4v11M7 10l5 5 5-5M5 20h14';
const restoreIcon = 'M4 12a8 8 0 1 0 2.3-5.6M4 4v4h4';
const deleteIcon = 'M5 7h14M10 7V4h4v3M7 7l1 13h8l1-13';

const kindTints: Record<string, string> = {
  auto: 'bg-sky-500/15 text-link',
  manual: 'bg-emerald-500/15 text-ok',
  'pre-restore': 'bg-amber-500/15 text-warn',
  uploaded: 'bg-purple-500/15 text-accent',
};

export function BackupsPage() {
  const { t, locale } = useI18n();
  const [backups, setBackups] = createSignal<BackupEntry[]>([]);
  const [loading, setLoading] = createSignal(true);
  const [running, setRunning] = createSignal<string | null>(null);
  const [restoring, setRestoring] = createSignal<BackupEntry | null>(null);
  const [deleting, setDeleting] = createSignal<BackupEntry | null>(null);
  const [typed, setTyped] = createSignal('');

  const busy = () => running() !== null;
  const when = (entry: BackupEntry) => shortDateTime(Date.parse(entry.createdAt), locale());

  const failed = (error: unknown) => {
    console.error('backup action failed', error);
    const message = error instanceof Error && error.message !== '' ? error.message : t('common.error');
    pushToast({ kind: 'error', message });
  };

  async function reload() {
    try {
      const answer = await apiClient.listBackups();
      setBackups(answer.backups.map(readBackupEntry));
    } catch (error) {
      failed(error);
    } finally {
      setLoading(false);
    }
  }

  onMount(() => void reload());

  /** Runs `action` under the mark `name` unless another action runs; the mark goes whatever happens. */
  async function act(name: string, action: () => Promise<void>) {
    if (busy()) return;
    setRunning(name);
    try {
      await action();
    } catch (error) {
      failed(error);
    } finally {
      setRunning(null);
    }
  }

  const create = () =>
    act('create', async () => {
      await apiClient.createBackup();
      pushToast({ kind: 'success', key: 'settings.backups.created' });
      await reload();
    });

  const download = (entry: BackupEntry) =>
    act('dl:' + entry.name, async () => {
      const bytes = await apiClient.downloadBackup(entry.name);
      if (await saveFile(backupFileName(entry.name), bytes, backupFileKind)) {
        pushToast({ kind: 'success', key: 'settings.backups.downloaded' });
      }
    });

  const upload = () =>
    act('upload', async () => {
      const bytes = await openFile(backupFileKind, 'bytes');
      if (!bytes) return;
      await apiClient.uploadBackup(new Uint8Array(bytes));
      pushToast({ kind: 'success', key: 'settings.backups.uploaded' });
      await reload();
    });

  const confirmDelete = () => {
    const entry = deleting();
    setDeleting(null);
    if (!entry) return;
    void act('del:' + entry.name, async () => {
      await apiClient.deleteBackup(entry.name);
      await reload();
    });
  };

  const openRestore = (entry: BackupEntry) => {
    setTyped('');
    setRestoring(entry);
  };

  const confirmRestore = () => {
    const entry = restoring();
    if (!entry || !isRestoreWord(typed())) return;
    setRestoring(null);
    void act('restore:' + entry.name, async () => {
      await apiClient.restoreBackup(entry.name, restoreWord);
      pushToast({ kind: 'success', key: 'settings.backups.restored' });
      await reload();
    });
  };

  return (
    <div data-page="backups" class="space-y-4">
      <h2 class="text-base font-semibold text-fg">{t('settings.backups.title')}</h2>
      <Card>
        <p class="text-sm text-fg-muted">{t('settings.backups.desc')}</p>
        <div class="mt-4 flex flex-wrap gap-2">
          <Button disabled={busy()} onClick={() => void create()}>
            {t(running() === 'create' ? 'settings.backups.creating' : 'settings.backups.create')}
          </Button>
          <SecondaryButton disabled={busy()} onClick={() => void upload()}>
            {t('settings.backups.upload')}
          </SecondaryButton>
        </div>
        <p class="mt-3 text-xs text-fg-muted">{t('settings.backups.notIncluded')}</p>
      </Card>

      <SectionHeader count={backups().length}>{t('settings.backups.list')}</SectionHeader>
      <Show when={!loading()} fallback={<p class="text-sm text-fg-muted">{t('common.loading')}</p>}>
        <Show
          when={backups().length > 0}
          fallback={
            <EmptyState dashed title={t('settings.backups.empty')} hint={t('settings.backups.emptyHint')} />
          }
        >
          <ul class="divide-y divide-fg/10 rounded-xl border border-fg/10">
            <For each={backups()}>
              {(entry) => (
                <li data-backup={entry.name} class="flex items-center gap-3 px-4 py-2.5">
                  <span
                    class={cx(
                      'shrink-0 rounded-full px-2 py-0.5 text-[0.6875rem] font-semibold',
                      kindTints[entry.kind] ?? kindTints.auto,
                    )}
                  >
                    {t('settings.backups.kind.' + entry.kind)}
                  </span>
                  <div class="min-w-0 flex-1">
                    <div class="text-sm text-fg">{when(entry)}</div>
                    <div class="truncate text-xs text-fg-muted">
                      {backupSizeText(entry.size)} · {entry.name}
                    </div>
                  </div>
                  <IconButton
                    title={t('settings.backups.download')}
                    disabled={busy()}
                    onClick={() => void download(entry)}
                  >
                    <PathIcon d={downloadIcon} class="size-4" />
                  </IconButton>
                  <IconButton
                    title={t('settings.backups.restore')}
                    disabled={busy()}
                    onClick={() => openRestore(entry)}
                  >
                    <PathIcon d={restoreIcon} class="size-4" />
                  </IconButton>
                  <IconButton
                    danger
                    title={t('settings.backups.delete')}
                    disabled={busy()}
                    onClick={() => setDeleting(entry)}
                  >
                    <PathIcon d={deleteIcon} class="size-4" />
                  </IconButton>
                </li>
              )}
            </For>
          </ul>
        </Show>
      </Show>
      <Show when={running()?.startsWith('restore:')}>
        <p role="status" class="text-sm text-warn">
          {t('settings.backups.restoring')}
        </p>
      </Show>

      <Modal
        isOpen={deleting() !== null}
        onClose={() => setDeleting(null)}
        title={t('settings.backups.deleteTitle')}
        footer={
          <>
            <SecondaryButton onClick={() => setDeleting(null)}>{t('common.cancel')}</SecondaryButton>
            <Button tone="danger" disabled={busy()} onClick={confirmDelete}>
              {t('settings.backups.delete')}
            </Button>
          </>
        }
      >
        <p class="text-sm">
          {deleting() ? t('settings.backups.deleteConfirm', { date: when(deleting()!) }) : ''}
        </p>
      </Modal>

      <Modal
        isOpen={restoring() !== null}
        onClose={() => setRestoring(null)}
        title={t('settings.backups.restoreTitle')}
        footer={
          <>
            <SecondaryButton onClick={() => setRestoring(null)}>{t('common.cancel')}</SecondaryButton>
            <Button tone="danger" disabled={busy() || !isRestoreWord(typed())} onClick={confirmRestore}>
              {t('settings.backups.restoreConfirm')}
            </Button>
          </>
        }
      >
        <p class="text-sm text-danger">
          {restoring() ? t('settings.backups.restoreWarning', { date: when(restoring()!) }) : ''}
        </p>
        <label class="mt-3 block text-xs font-semibold text-fg-muted">
          {t('settings.backups.restoreType', { word: restoreWord })}
          <input
            type="text"
            class={cx(fieldClass, 'mt-1.5')}
            placeholder={restoreWord}
            value={typed()}
            onInput={(event) => setTyped(event.currentTarget.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') confirmRestore();
            }}
          />
        </label>
      </Modal>
    </div>
  );
}
