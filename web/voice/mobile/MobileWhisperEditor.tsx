// The phone's whisper editor: a name and the channels to whisper into, or, for a whisper to a person, only
// its name. Only whispers of the global set are changed here; a character profile's are edited on the desktop.
import { createSignal, For, Show } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import type { ChannelItem } from '../../channels/channelTree';
import { whisperLockRule } from '../../channels/picker/pickerTree';
import { useI18n } from '../../i18n/I18nProvider';
import { globalWhisperScope, useKeybinds } from '../keybinds/KeybindsProvider';
import type { WhisperShortcut } from '../keybinds/shortcuts';
import { pushToast } from '../../foundation/feedback';
import { MobileSheet } from '../../foundation/mobile/MobileSheet';
import { MobileTextField } from '../../foundation/mobile/MobileTextField';
import { whisperSave } from './whisperNaming';

export function MobileWhisperEditor(props: { whisper?: WhisperShortcut; onClose: () => void }) {
  const { t } = useI18n();
  const keybinds = useKeybinds();
  const channels = useChannels();
  const whisper = props.whisper;
  const person = !!whisper?.userId;
  const [name, setName] = createSignal(whisper?.name ?? '');
  const [chosen, setChosen] = createSignal<readonly string[]>(whisper?.channelIds ?? []);

  const allChannels = () =>
    channels.channels().filter((item): item is ChannelItem => item.type === 'channel');
  const closed = (channel: ChannelItem) => channel.locked && whisperLockRule(channel);
  const toggle = (id: string) =>
    setChosen((ids) => (ids.includes(id) ? ids.filter((other) => other !== id) : [...ids, id]));

  function save() {
    const result = whisperSave(
      { name: name(), channelIds: chosen(), person, previousName: whisper?.name },
      allChannels(),
    );
    if ('error' in result) {
      pushToast({ kind: 'error', key: 'mobile.whispers.pickChannel' });
      return;
    }
    if (!whisper) {
      keybinds.addWhisper(
        { name: result.name, bind: { code: '' }, channelIds: result.channelIds },
        globalWhisperScope,
      );
    } else if (keybinds.whispersIn(globalWhisperScope).some((entry) => entry.id === whisper.id)) {
      keybinds.updateWhisper(
        whisper.id,
        person ? { name: result.name } : { name: result.name, channelIds: result.channelIds },
        globalWhisperScope,
      );
    } else {
      pushToast({ kind: 'info', key: 'mobile.whispers.profileOnly' });
    }
    props.onClose();
  }

  return (
    <MobileSheet onClose={props.onClose}>
      <div data-whisper-editor class="space-y-3">
        <MobileTextField
          value={name()}
          placeholder={t('mobile.whispers.namePlaceholder')}
          onInput={setName}
        />
        <Show
          when={!person}
          fallback={
            <p class="text-sm text-fg-muted">
              {t('mobile.whispers.personWhisper', { name: whisper?.userName || whisper?.userId || '' })}
            </p>
          }
        >
          <div class="max-h-[45vh] overflow-y-auto">
            <For each={allChannels()}>
              {(channel) => (
                <label
                  class="flex items-center gap-3 py-2 text-sm"
                  classList={{ 'opacity-50': closed(channel) }}
                >
                  <input
                    type="checkbox"
                    data-whisper-channel={channel.id}
                    checked={chosen().includes(channel.id)}
                    disabled={closed(channel)}
                    onChange={() => toggle(channel.id)}
                  />
                  <span class="truncate">{channel.name}</span>
                </label>
              )}
            </For>
          </div>
        </Show>
        <div class="flex justify-end gap-2">
          <button type="button" class="rounded-lg px-4 py-2 text-sm" onClick={props.onClose}>
            {t('common.cancel')}
          </button>
          <button
            type="button"
            data-whisper-save
            class="rounded-lg bg-sky-700 px-4 py-2 text-sm font-semibold text-white"
            onClick={save}
          >
            {t('common.save')}
          </button>
        </div>
      </div>
    </MobileSheet>
  );
}
