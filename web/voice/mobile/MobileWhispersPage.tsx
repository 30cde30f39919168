// The phone's whispers tab: large press-and-hold tiles for answering the last whisper and for each whisper
// preset, stars that pin them to the voice panel, an edit mode, and the import of a whispers file.
import { createMemo, createSignal, For, Show } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import { jsonFileKind, openFile } from '../../foundation/fileTransfer';
import { readWhisperFile } from '../../settings/whispers/whisperFile';
import { useI18n } from '../../i18n/I18nProvider';
import { globalWhisperScope, hasWhisperTarget, useKeybinds } from '../keybinds';
import type { WhisperShortcut } from '../keybinds/shortcuts';
import { useVoice } from '../VoiceProvider';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { cx } from '../../foundation/uiKit/styles';
import { holdToWhisper } from '../../foundation/mobile/holdToWhisper';
import { lastWhisperFrom } from './lastWhisperFrom';
import { REPLY_FAVORITE, useMobilePreferences } from '../../foundation/mobile/mobilePreferences';
import { MobileWhisperEditor } from './MobileWhisperEditor';

const tile = 'relative flex min-h-28 select-none flex-col justify-center rounded-xl bg-fg/10 p-3 text-left';

export function MobileWhispersPage() {
  const { t } = useI18n();
  const voice = useVoice();
  const keybinds = useKeybinds();
  const channels = useChannels();
  const preferences = useMobilePreferences();
  const hold = holdToWhisper(() => voice.stopWhisper());
  const replyName = lastWhisperFrom(voice.whisperHistory);
  const [editing, setEditing] = createSignal(false);
  // The whisper in the editor: undefined for none open, null for a new one.
  const [editor, setEditor] = createSignal<WhisperShortcut | null | undefined>(undefined);

  const whispers = () => keybinds.whispers.filter(hasWhisperTarget);
  const channelNames = createMemo(
    () =>
      new Map(channels.channels().flatMap((item) => (item.type === 'channel' ? [[item.id, item.name]] : []))),
  );
  const targetText = (whisper: WhisperShortcut) =>
    whisper.userId
      ? whisper.userName || t('mobile.whispers.aPerson')
      : whisper.channelIds
          .map((id) => channelNames().get(id) ?? t('mobile.whispers.unknownChannel'))
          .join(', ');

  const isGlobal = (whisper: WhisperShortcut) =>
    keybinds.whispersIn(globalWhisperScope).some((entry) => entry.id === whisper.id);
  async function remove(whisper: WhisperShortcut) {
    const sure = await confirmDialog({
      titleKey: 'mobile.whispers.delete',
      messageKey: 'mobile.whispers.deleteConfirm',
      params: { name: whisper.name },
      danger: true,
    });
    if (!sure) return;
    if (isGlobal(whisper)) keybinds.removeWhisper(whisper.id, globalWhisperScope);
    else pushToast({ kind: 'info', key: 'mobile.whispers.profileOnly' });
  }

  async function importFile() {
    try {
      const text = await openFile(jsonFileKind, 'text');
      if (text === null) return;
      const found = readWhisperFile(text);
      if (!found) throw new Error('the file holds no valid whispers');
      keybinds.importWhispers(found, 'merge', globalWhisperScope);
      pushToast({ kind: 'success', key: 'mobile.whispers.imported', params: { count: found.length } });
    } catch (error) {
      console.error('whisper import failed', error);
      pushToast({ kind: 'error', key: 'mobile.whispers.importFailed' });
    }
  }

  const TileText = (textProps: { whisper: WhisperShortcut }) => (
    <>
      <span class="truncate pr-6 font-semibold">{textProps.whisper.name}</span>
      <span class="truncate text-xs opacity-75">{targetText(textProps.whisper)}</span>
    </>
  );

  // The star lies over its tile but is not inside it, so pressing it never reaches the tile's hold.
  function Star(starProps: { id: string; name: string }) {
    const pinned = () => preferences.isFavoriteWhisper(starProps.id);
    return (
      <button
        type="button"
        data-favorite-whisper={starProps.id}
        aria-pressed={pinned()}
        aria-label={t(pinned() ? 'mobile.whispers.unfavorite' : 'mobile.whispers.favorite', {
          name: starProps.name,
        })}
        class="absolute right-1 top-1 z-10 p-2 text-lg text-warn"
        onClick={() => preferences.toggleFavoriteWhisper(starProps.id)}
      >
        {pinned() ? '★' : '☆'}
      </button>
    );
  }

  return (
    <Show
      when={voice.currentChannelId() !== null}
      fallback={<p class="p-6 text-center text-sm text-fg-faint">{t('mobile.whispers.joinFirst')}</p>}
    >
      <div data-view="mobile-whispers" class="h-full overflow-y-auto p-3">
        <div class="mb-3 flex flex-wrap gap-2">
          <button
            type="button"
            class="rounded-lg bg-fg/10 px-3 py-2 text-sm"
            onClick={() => setEditing(!editing())}
          >
            {t(editing() ? 'mobile.whispers.done' : 'mobile.whispers.editMode')}
          </button>
          <button type="button" class="rounded-lg bg-fg/10 px-3 py-2 text-sm" onClick={() => setEditor(null)}>
            {t('mobile.whispers.new')}
          </button>
          <button
            type="button"
            class="rounded-lg bg-fg/10 px-3 py-2 text-sm"
            onClick={() => void importFile()}
          >
            {t('mobile.whispers.import')}
          </button>
        </div>
        <div data-whisper-grid class="grid grid-cols-2 gap-2 landscape:grid-cols-3">
          <Show when={!editing()}>
            <div class="relative">
              <Star id={REPLY_FAVORITE} name={t('mobile.whispers.reply')} />
              <button
                type="button"
                data-whisper-tile={REPLY_FAVORITE}
                class={cx(tile, 'w-full', hold.held() === REPLY_FAVORITE && 'bg-purple-600 text-white')}
                style={{ 'touch-action': 'none' }}
                {...hold.bind(REPLY_FAVORITE, () => void voice.startWhisperReply())}
              >
                <span class="font-semibold">{t('mobile.whispers.reply')}</span>
                <span class="truncate text-xs opacity-75">
                  {replyName() ?? t('mobile.whispers.replyNobody')}
                </span>
              </button>
            </div>
          </Show>
          <For each={whispers()}>
            {(whisper) => (
              <div class="relative">
                <Star id={whisper.id} name={whisper.name} />
                <Show
                  when={editing()}
                  fallback={
                    <button
                      type="button"
                      data-whisper-tile={whisper.id}
                      class={cx(tile, 'w-full', hold.held() === whisper.id && 'bg-purple-600 text-white')}
                      style={{ 'touch-action': 'none' }}
                      {...hold.bind(whisper.id, () =>
                        voice.startWhisper(whisper.channelIds, whisper.userId ? [whisper.userId] : [], {
                          private: whisper.private === true,
                        }),
                      )}
                    >
                      <TileText whisper={whisper} />
                    </button>
                  }
                >
                  <div data-whisper-tile={whisper.id} class={tile}>
                    <TileText whisper={whisper} />
                    <div class="mt-2 flex gap-2">
                      <button
                        type="button"
                        class="rounded bg-fg/10 px-2 py-1 text-xs"
                        onClick={() => setEditor(whisper)}
                      >
                        {t('mobile.whispers.edit')}
                      </button>
                      <button
                        type="button"
                        data-delete-whisper={whisper.id}
                        class="rounded bg-red-600/80 px-2 py-1 text-xs text-white"
                        onClick={() => void remove(whisper)}
                      >
                        {t('mobile.whispers.delete')}
                      </button>
                    </div>
                  </div>
                </Show>
              </div>
            )}
          </For>
        </div>
        <Show when={whispers().length === 0}>
          <p class="py-4 text-center text-sm text-fg-faint">{t('mobile.whispers.empty')}</p>
        </Show>
        <p class="mt-3 text-xs text-fg-muted">{t('mobile.whispers.importHint')}</p>
        <p class="mt-1 text-xs text-fg-muted">{t('mobile.whispers.favoriteHint')}</p>
        <Show when={editor() !== undefined}>
          <MobileWhisperEditor whisper={editor() ?? undefined} onClose={() => setEditor(undefined)} />
        </Show>
      </div>
    </Show>
  );
}
