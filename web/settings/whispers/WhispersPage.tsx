// The settings window's whispers page: the member's whisper shortcuts, one set for every profile and one per
// character profile, edited in place and moved between devices through the whisper file.
import { createEffect, createMemo, createResource, createSignal, Index, Show } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import type { ChannelItem } from '../../channels/channelTree';
import { profilesClient } from '../../foundation/api/profilesClient';
import { Modal, pushToast } from '../../foundation/feedback';
import { jsonFileKind, openFile, saveFile } from '../../foundation/fileTransfer';
import { Button, SecondaryButton } from '../../foundation/uiKit/buttons';
import { Select } from '../../foundation/uiKit/fields';
import { useI18n } from '../../i18n/I18nProvider';
import {
  globalWhisperScope,
  setWhisperFocusRequest,
  useKeybinds,
  whisperFocusRequest,
  type WhisperFields,
} from '../../voice/keybinds';
import { GlobalKeysNotice } from '../keybinds/GlobalKeysNotice';
import { WhisperEditor, type WhisperTargetKind } from './WhisperEditor';
import { readWhisperFile, whisperFileName, writeWhisperFile } from './whisperFile';
import { whisperRowId, WhisperRow } from './WhisperRow';

// A speech bubble with sound waves beside it.
export const whispersIcon = 'M4 5h11v8H8l-4 3zM18 8a3 3 0 0 1 0 4M20.5 6a6 6 0 0 1 0 8';

const loadProfiles = () =>
  profilesClient.list().catch((error: unknown) => {
    console.error('Failed to load profiles', error);
    return [];
  });

export function WhispersPage() {
  const { t } = useI18n();
  const keybinds = useKeybinds();
  const channelStore = useChannels();
  const [profiles] = createResource(loadProfiles, { initialValue: [] });
  const [scope, setScope] = createSignal(globalWhisperScope);
  const [openId, setOpenId] = createSignal<string | null>(null);
  // The target kind last chosen per whisper while the page is shown; a whisper with a person is always "user".
  const [chosenKinds, setChosenKinds] = createSignal<Readonly<Record<string, WhisperTargetKind>>>({});
  const [pending, setPending] = createSignal<WhisperFields[] | null>(null);

  const whispers = () => keybinds.whispersIn(scope());
  const availableChannels = createMemo(() => {
    if (channelStore.loading()) return null;
    const channels = channelStore.channels().filter((item): item is ChannelItem => item.type === 'channel');
    return channels.length > 0 ? new Map(channels.map((channel) => [channel.id, channel])) : null;
  });
  const kindOf = (whisper: { id: string; userId?: string }): WhisperTargetKind =>
    whisper.userId ? 'user' : (chosenKinds()[whisper.id] ?? 'channels');

  const changeScope = (next: string) => {
    setScope(next);
    setOpenId(null);
  };

  createEffect(() => {
    const id = whisperFocusRequest();
    if (!id) return;
    setWhisperFocusRequest(null);
    changeScope(globalWhisperScope);
    setOpenId(id);
    queueMicrotask(() =>
      document.getElementById(whisperRowId(id))?.scrollIntoView({ behavior: 'smooth', block: 'center' }),
    );
  });

  const addWhisper = () =>
    keybinds.addWhisper({ name: t('settings.whispers.new'), bind: { code: '' }, channelIds: [] }, scope());

  async function exportWhispers() {
    try {
      if (await saveFile(whisperFileName, writeWhisperFile(whispers()), jsonFileKind)) {
        pushToast({ kind: 'success', key: 'settings.whispers.exportSuccess' });
      }
    } catch (error) {
      console.error('export whispers failed', error);
      pushToast({ kind: 'error', key: 'settings.whispers.exportError' });
    }
  }

  async function importWhispers() {
    let text: string | null;
    try {
      text = await openFile(jsonFileKind, 'text');
    } catch (error) {
      console.error('import whispers failed', error);
      pushToast({ kind: 'error', key: 'settings.whispers.importError' });
      return;
    }
    if (text === null) return;
    const found = readWhisperFile(text);
    if (!found) {
      console.error('import whispers failed', 'the file holds no valid whispers');
      pushToast({ kind: 'error', key: 'settings.whispers.importError' });
      return;
    }
    setPending(found);
  }

  const finishImport = (mode: 'merge' | 'replace' | null) => {
    const found = pending();
    setPending(null);
    if (!found || !mode) return;
    keybinds.importWhispers(found, mode, scope());
    pushToast({ kind: 'success', key: 'settings.whispers.importSuccess' });
  };

  return (
    <div data-page="whispers" class="space-y-4">
      <GlobalKeysNotice />

      <section data-setting-id="whispers.list" class="space-y-3">
        <div class="flex flex-wrap items-start justify-between gap-4">
          <div>
            <h3 class="text-sm font-semibold text-fg">{t('settings.whispers.title')}</h3>
            <p class="text-xs text-fg-muted">{t('settings.whispers.subtitle')}</p>
          </div>
          <div data-setting-id="whispers.import" class="flex items-center gap-2">
            <SecondaryButton onClick={() => void importWhispers()}>
              {t('settings.whispers.import')}
            </SecondaryButton>
            <SecondaryButton disabled={whispers().length === 0} onClick={() => void exportWhispers()}>
              {t('settings.whispers.export')}
            </SecondaryButton>
            <Button onClick={addWhisper}>{t('settings.whispers.new')}</Button>
          </div>
        </div>

        <Show when={profiles().length > 0}>
          <Select
            label={t('settings.whispers.scope')}
            hint={t(
              scope() === globalWhisperScope
                ? 'settings.whispers.scopeGlobalHint'
                : 'settings.whispers.scopeProfileHint',
            )}
            value={scope()}
            onChange={changeScope}
          >
            <option value={globalWhisperScope}>{t('settings.whispers.scopeGlobal')}</option>
            <Index each={profiles()}>
              {(profile) => <option value={profile().id}>{profile().name}</option>}
            </Index>
          </Select>
        </Show>

        <Show
          when={whispers().length > 0}
          fallback={
            <p class="rounded-lg border border-dashed border-fg/15 px-4 py-6 text-center text-sm text-fg-muted">
              {t('settings.whispers.empty')}
            </p>
          }
        >
          <div class="divide-y divide-fg/10 rounded-lg border border-fg/10 bg-raised/60 px-4">
            {/* By position, so that a row keeps its elements (and the name field its caret) while it changes. */}
            <Index each={whispers()}>
              {(whisper) => (
                <div>
                  <WhisperRow
                    whisper={whisper()}
                    scope={scope()}
                    editorOpen={openId() === whisper().id}
                    onToggleEditor={() => setOpenId(openId() === whisper().id ? null : whisper().id)}
                    availableChannels={availableChannels()}
                  />
                  <Show when={openId() === whisper().id}>
                    <div class="pb-3">
                      <WhisperEditor
                        whisper={whisper()}
                        scope={scope()}
                        kind={kindOf(whisper())}
                        onKind={(kind) => setChosenKinds({ ...chosenKinds(), [whisper().id]: kind })}
                      />
                    </div>
                  </Show>
                </div>
              )}
            </Index>
          </div>
        </Show>
      </section>

      <Modal
        isOpen={pending() !== null}
        onClose={() => finishImport(null)}
        title={t('settings.whispers.import')}
        footer={
          <div class="flex justify-end gap-2">
            <SecondaryButton onClick={() => finishImport(null)}>
              {t('settings.whispers.importCancel')}
            </SecondaryButton>
            <Button tone="warning" onClick={() => finishImport('replace')}>
              {t('settings.whispers.importReplace')}
            </Button>
            <Button onClick={() => finishImport('merge')}>{t('settings.whispers.importMerge')}</Button>
          </div>
        }
      >
        <p class="text-sm">{t('settings.whispers.importPrompt', { count: pending()?.length ?? 0 })}</p>
      </Modal>
    </div>
  );
}
