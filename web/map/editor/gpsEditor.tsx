// The road editor page: the owner draws and saves the community's road
// network; a GPS helper draws changes and sends them for review.
import { createEffect, createSignal, For, on, onCleanup, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { pushToast } from '../../foundation/feedback/toasts';
import { Modal } from '../../foundation/feedback/Modal';
import { Button, SecondaryButton } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { jsonFileKind, saveFile } from '../../foundation/fileTransfer';
import { isDesktopHost } from '../../platform/desktopHost';
import { useRoadNetwork } from '../roadNetworkStore';
import { networkStats, type NetworkStats } from './roadEditOps';
import { isEmptyChangeSet } from './changeSets';
import { EditorCanvas } from './screen/EditorCanvas';
import {
  EDITOR_LAYERS_KEY,
  LAYERS,
  readEditorLayers,
  SPEED_CLASSES,
  defaultEditorLayers,
  type EditorLayers,
} from './screen/editorLayers';
import { TOOLS } from './screen/editorTools';
import {
  clearGpsEditorFocus,
  clearPendingProposalMerge,
  gpsEditorFocus,
  pendingProposalMerge,
} from './screen/focusGpsEditor';
import { createGpsEditor, type EditorMode, type GpsEditorService } from './screen/gpsEditorStore';
import { SelectionPanel } from './screen/SelectionPanel';

const STATS_DELAY_MS = 300;

/** Whether a key press goes to a field the member types in, which the editor's keys leave alone. */
function typing(target: EventTarget | null): boolean {
  const element = target as HTMLElement | null;
  if (!element || !element.tagName) return false;
  return ['INPUT', 'TEXTAREA', 'SELECT'].includes(element.tagName) || element.isContentEditable;
}

export interface GpsEditorProps {
  mode: EditorMode;
  /** The service calls; the REST client unless a test hands in a fake. */
  service?: GpsEditorService;
}

export function GpsEditor(props: GpsEditorProps) {
  const { t, locale } = useI18n();
  const roads = useRoadNetwork();
  const editor = createGpsEditor({
    mode: props.mode,
    roads,
    service: props.service ?? (apiClient as unknown as GpsEditorService),
    keepsDraft: isDesktopHost(),
    placeName: (n) => t('settings.gps.placeDefault', { n }),
  });
  const [layers, setLayersSignal] = createSignal<EditorLayers>(
    readEditorLayers(localStorage.getItem(EDITOR_LAYERS_KEY)),
  );
  const setLayers = (next: EditorLayers) => {
    setLayersSignal(next);
    localStorage.setItem(EDITOR_LAYERS_KEY, JSON.stringify(next));
    editor.setHiddenSpeeds(next.hiddenSpeeds);
  };
  editor.setHiddenSpeeds(layers().hiddenSpeeds);
  const [fullScreen, setFullScreen] = createSignal(false);
  const [sending, setSending] = createSignal(false);
  const [note, setNote] = createSignal('');
  const [stats, setStats] = createSignal<NetworkStats>(networkStats(editor.net()));
  let fileInput!: HTMLInputElement;

  let statsTimer: ReturnType<typeof setTimeout> | undefined;
  createEffect(
    on(
      editor.net,
      (net) => {
        clearTimeout(statsTimer);
        statsTimer = setTimeout(() => setStats(networkStats(net)), STATS_DELAY_MS);
      },
      { defer: true },
    ),
  );
  onCleanup(() => clearTimeout(statsTimer));

  createEffect(() => {
    const pending = props.mode === 'owner' ? pendingProposalMerge() : null;
    if (!pending) return;
    clearPendingProposalMerge();
    editor.startProposalMerge(pending.base, pending.version, pending.merged, pending.proposal);
  });

  // The editor hears keys before the settings window does (capture phase), so that an Escape it uses does
  // not close the window as well; one it has no use for still does.
  const onKey = (event: KeyboardEvent) => {
    if (event.defaultPrevented || typing(event.target) || sending()) return;
    let used: boolean;
    if (event.key === 'Escape') {
      used = editor.escape();
      if (!used && fullScreen()) {
        setFullScreen(false);
        used = true;
      }
    } else used = editor.key(event);
    if (used) event.preventDefault();
  };
  window.addEventListener('keydown', onKey, true);
  onCleanup(() => window.removeEventListener('keydown', onKey, true));

  const status = () => {
    if (editor.unsaved()) return t('settings.gps.unsaved');
    if (editor.version() < 0 || editor.updatedAt() <= 0) return t('settings.gps.neverSaved');
    const when = new Date(editor.updatedAt()).toLocaleString(locale(), {
      dateStyle: 'short',
      timeStyle: 'short',
    });
    return t('settings.gps.savedAt', { version: editor.version(), when });
  };

  async function exportNetwork() {
    const name = `road-network-v${Math.max(0, editor.version())}.json`;
    const text = JSON.stringify(editor.net(), null, 2);
    try {
      if (!(await saveFile(name, text, jsonFileKind))) return;
      pushToast({ kind: 'success', key: 'settings.gps.exported' });
    } catch (error) {
      pushToast({ kind: 'error', message: String(error) });
    }
  }

  async function importFile(file: File | undefined) {
    if (!file) return;
    editor.importText(await file.text());
    fileInput.value = '';
  }

  async function send() {
    if (await editor.send(note())) {
      setSending(false);
      setNote('');
    }
  }

  const tool = 'rounded px-2 py-1 text-xs';
  return (
    <div class="flex flex-col gap-3" data-view="gps-editor" data-mode={props.mode}>
      <div class="flex flex-col gap-1 text-sm text-fg-faint">
        <p>{t('settings.gps.desc')}</p>
        <p>{t('settings.gps.howRoads')}</p>
        <p>{t('settings.gps.howControls')}</p>
        <p>{t('settings.gps.howPlaces')}</p>
        <p>{t('settings.gps.howTest')}</p>
      </div>
      <Show when={editor.conflict()}>
        <div
          role="alert"
          data-bar="conflict"
          class="flex items-center gap-2 rounded bg-amber-500/15 p-2 text-sm text-warn"
        >
          <span class="flex-1">{t('settings.gps.conflict')}</span>
          <Button onClick={() => void editor.reload()}>{t('settings.gps.reload')}</Button>
          <SecondaryButton onClick={() => editor.discard()}>{t('settings.gps.discard')}</SecondaryButton>
        </div>
      </Show>
      <Show when={editor.merging()}>
        {(merge) => (
          <div
            data-bar="merging"
            class="flex items-center gap-2 rounded bg-indigo-500/15 p-2 text-sm text-fg"
          >
            <span class="flex-1">{t('gps.proposal.merging', { name: merge().authorName })}</span>
            <SecondaryButton onClick={() => editor.stopMerging()}>
              {t('gps.proposal.stopMerging')}
            </SecondaryButton>
          </div>
        )}
      </Show>
      <div
        data-view="gps-editor-frame"
        class="dark-surface flex flex-col bg-neutral-900"
        classList={{ 'fixed inset-0 z-50': fullScreen(), 'h-[560px] rounded': !fullScreen() }}
      >
        <div
          class="flex flex-wrap items-center gap-1 p-2"
          role="toolbar"
          aria-label={t('settings.gps.tools')}
        >
          <For each={TOOLS}>
            {([name, shortcut]) => (
              <button
                type="button"
                data-tool={name}
                aria-pressed={editor.tool() === name}
                title={`${t('settings.gps.tool.' + name)} (${shortcut})`}
                class={tool}
                classList={{
                  'bg-indigo-600 text-white': editor.tool() === name,
                  'bg-neutral-700 text-neutral-200': editor.tool() !== name,
                }}
                onClick={() => editor.setTool(name)}
              >
                {t('settings.gps.tool.' + name)}
              </button>
            )}
          </For>
          <span class="mx-1 h-4 w-px bg-fg/30" />
          <button
            type="button"
            class={tool + ' bg-neutral-700 text-neutral-200'}
            disabled={!editor.canUndo()}
            onClick={editor.undo}
          >
            {t('settings.gps.undo')}
          </button>
          <button
            type="button"
            class={tool + ' bg-neutral-700 text-neutral-200'}
            disabled={!editor.canRedo()}
            onClick={editor.redo}
          >
            {t('settings.gps.redo')}
          </button>
          <button
            type="button"
            class={tool + ' bg-neutral-700 text-neutral-200'}
            onClick={() => setFullScreen(!fullScreen())}
          >
            {fullScreen() ? t('settings.gps.exitFullscreen') : t('settings.gps.fullscreen')}
          </button>
        </div>
        <div class="flex min-h-0 flex-1">
          <div class="relative min-w-0 flex-1">
            <EditorCanvas
              editor={editor}
              layers={layers()}
              focus={gpsEditorFocus()}
              onFocusCleared={clearGpsEditorFocus}
            />
          </div>
          <div class="flex flex-col">
            <SelectionPanel editor={editor} />
            <details class="p-3 text-xs text-fg-muted" data-view="gps-layers">
              <summary>{t('settings.gps.layers')}</summary>
              <For each={LAYERS}>
                {(layer) => (
                  <label class="flex items-center gap-2">
                    <input
                      type="checkbox"
                      checked={layers().layers[layer]}
                      onChange={(event) =>
                        setLayers({
                          ...layers(),
                          layers: { ...layers().layers, [layer]: event.currentTarget.checked },
                        })
                      }
                    />
                    {t('settings.gps.layer.' + layer)}
                  </label>
                )}
              </For>
              <p>{t('settings.gps.layersSpeedHint')}</p>
              <div class="flex flex-wrap gap-1">
                <For each={SPEED_CLASSES}>
                  {(speed, index) => {
                    const hidden = () => layers().hiddenSpeeds.includes(index());
                    return (
                      <button
                        type="button"
                        aria-pressed={!hidden()}
                        class="rounded border px-1"
                        classList={{ 'line-through text-fg-muted': hidden() }}
                        style={
                          hidden()
                            ? { 'border-color': speed.colour }
                            : { background: speed.colour, 'border-color': speed.colour, color: '#111827' }
                        }
                        onClick={() =>
                          setLayers({
                            ...layers(),
                            hiddenSpeeds: hidden()
                              ? layers().hiddenSpeeds.filter((i) => i !== index())
                              : [...layers().hiddenSpeeds, index()],
                          })
                        }
                      >
                        {speed.label}
                      </button>
                    );
                  }}
                </For>
              </div>
              <button type="button" class="underline" onClick={() => setLayers(defaultEditorLayers())}>
                {t('settings.gps.layersReset')}
              </button>
            </details>
          </div>
        </div>
        <div class="flex flex-wrap items-center gap-3 p-2 text-xs text-fg-muted" data-view="gps-status">
          <span data-status>{status()}</span>
          <span>{t('settings.gps.statRoads', { edges: stats().edges, km: stats().km.toFixed(1) })}</span>
          <span>{t('settings.gps.statNodes', { nodes: stats().nodes })}</span>
          <span>
            {t('settings.gps.statControls', {
              lights: stats().lights,
              stops: stats().stops,
              oneWay: stats().oneWay,
            })}
          </span>
          <span>{t('settings.gps.deadEnds', { count: stats().deadEnds })}</span>
          <Show when={stats().islands > 1}>
            <span class="text-warn" data-warning="islands">
              {t('settings.gps.warnIslands', { count: stats().islands })}
            </span>
          </Show>
        </div>
      </div>
      <div class="flex flex-wrap gap-2">
        <Show
          when={props.mode === 'owner'}
          fallback={
            <Button
              disabled={isEmptyChangeSet(editor.changeSet()) || editor.version() < 0}
              onClick={() => setSending(true)}
            >
              {t('gps.proposal.send')}
            </Button>
          }
        >
          <Button
            disabled={!editor.unsaved() || editor.version() < 0 || editor.busy()}
            onClick={() => void editor.save()}
          >
            {editor.busy()
              ? t('settings.gps.saving')
              : editor.merging()
                ? t('gps.proposal.saveAccept')
                : t('common.save')}
          </Button>
          <SecondaryButton disabled={!editor.unsaved()} onClick={() => editor.discard()}>
            {t('settings.gps.discard')}
          </SecondaryButton>
          <SecondaryButton onClick={() => void exportNetwork()}>{t('settings.gps.export')}</SecondaryButton>
          <SecondaryButton onClick={() => fileInput.click()}>{t('settings.gps.import')}</SecondaryButton>
          <input
            ref={fileInput}
            type="file"
            accept=".json,application/json"
            class="hidden"
            data-testid="gps-import"
            onChange={(event) => void importFile(event.currentTarget.files?.[0])}
          />
        </Show>
      </div>
      <Modal
        isOpen={sending()}
        onClose={() => setSending(false)}
        title={t('gps.proposal.sendTitle')}
        footer={
          <Button disabled={editor.busy()} onClick={() => void send()}>
            {editor.busy() ? t('gps.proposal.sending') : t('gps.proposal.sendNow')}
          </Button>
        }
      >
        <textarea
          aria-label={t('gps.proposal.notePh')}
          class="dark-surface w-full rounded bg-neutral-800 p-2 text-sm text-white"
          placeholder={t('gps.proposal.notePh')}
          value={note()}
          onInput={(event) => setNote(event.currentTarget.value)}
        />
      </Modal>
    </div>
  );
}
