// The export dialog: the output quality, the size and length it gives, and export as a new clip or in the
// original's place, with its progress and a way to stop it.
import { createSignal, onCleanup, Show } from 'solid-js';
import { confirmDialog, Modal, pushToast } from '../foundation/feedback';
import { Button, SecondaryButton, Select } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import type { ClipEntry } from './clipsBridge';
import type { EditAudio } from './editRenderer';
import type { EditorStore } from './editorStore';
import { outputSize, totalLength } from './editTimeline';
import { ExportError, exportEdit } from './exportEdit';
import { formatClock } from './thumbnails';

/** The output heights offered: the cropped source's own, 1080 and 720 lines. */
const qualities = [
  { height: 0, key: 'clips.qualitySource' },
  { height: 1080, label: '1080p' },
  { height: 720, label: '720p' },
];

export interface ExportDialogProps {
  clip: ClipEntry;
  /** The clip cannot be read to its end: nothing is offered but the reason. */
  damaged: boolean;
  store: EditorStore;
  audio: EditAudio;
  onClose: () => void;
  onRunning: (running: boolean) => void;
  /** The export is stored: the editor goes back to the library. */
  onExported: () => void;
}

export function ExportDialog(props: ExportDialogProps) {
  const { t } = useI18n();
  const document = props.store.document;
  const [progress, setProgress] = createSignal<number>();
  let controller: AbortController | undefined;
  const running = () => progress() !== undefined;
  // Closing the editor while the export runs stops it.
  onCleanup(() => controller?.abort());

  const size = () => outputSize(document);

  async function start(replace: boolean) {
    if (
      replace &&
      !(await confirmDialog({
        titleKey: 'clips.replaceTitle',
        messageKey: 'clips.replaceMessage',
        confirmKey: 'clips.replace',
        danger: true,
      }))
    )
      return;
    controller = new AbortController();
    const { signal } = controller;
    setProgress(0);
    props.onRunning(true);
    let stored = false;
    try {
      const edit = JSON.parse(JSON.stringify(document)) as typeof document;
      await exportEdit(props.clip, edit, props.audio, { replace, signal, onProgress: setProgress });
      pushToast({ kind: 'success', key: replace ? 'clips.replaced' : 'clips.exported' });
      stored = true;
    } catch (error) {
      const code = error instanceof ExportError ? error.code : 'failed';
      if (code !== 'cancelled' && !signal.aborted) {
        console.error('Export failed', error);
        pushToast({ kind: 'error', key: 'clips.export.' + code });
      }
    } finally {
      controller = undefined;
      setProgress(undefined);
      props.onRunning(false);
    }
    if (stored) props.onExported();
  }

  return (
    <Modal
      isOpen
      title={t('clips.exportTitle')}
      onClose={() => {
        if (!running()) props.onClose();
      }}
      footer={
        <Show
          when={running()}
          fallback={<SecondaryButton onClick={props.onClose}>{t('common.cancel')}</SecondaryButton>}
        >
          <SecondaryButton onClick={() => controller?.abort()}>{t('common.cancel')}</SecondaryButton>
        </Show>
      }
    >
      <div class="flex flex-col gap-3 text-sm">
        <Select
          label={t('clips.quality')}
          value={String(document.height)}
          disabled={running()}
          onChange={(value) => props.store.change((edit) => ({ ...edit, height: Number(value) }))}
        >
          {qualities.map((quality) => (
            <option value={String(quality.height)}>{quality.key ? t(quality.key) : quality.label}</option>
          ))}
        </Select>
        <p data-role="export-size" class="tabular-nums text-fg-muted">
          {`${size().width}×${size().height} · ${formatClock(totalLength(document.segments))}`}
        </p>
        <Show
          when={running()}
          fallback={
            <Show
              when={!props.damaged}
              fallback={
                <p role="alert" class="text-danger">
                  {t('clips.export.damaged')}
                </p>
              }
            >
              <div class="flex flex-wrap gap-2">
                <Button onClick={() => void start(false)}>{t('clips.exportNew')}</Button>
                <Button tone="danger" onClick={() => void start(true)}>
                  {t('clips.exportReplace')}
                </Button>
              </div>
              <p class="text-fg-muted">{t('clips.exportHelp')}</p>
            </Show>
          }
        >
          <div
            role="progressbar"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={Math.round((progress() ?? 0) * 100)}
            class="h-2 overflow-hidden rounded bg-fg/10"
          >
            <div class="h-full bg-sky-500" style={{ width: `${(progress() ?? 0) * 100}%` }} />
          </div>
          <p>{t('clips.exporting', { pct: Math.round((progress() ?? 0) * 100) })}</p>
        </Show>
      </div>
    </Modal>
  );
}
