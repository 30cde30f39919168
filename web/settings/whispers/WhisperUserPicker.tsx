// The people a whisper can go to: everybody in a voice channel now, found by name.
import { createMemo, createSignal, For, Show } from 'solid-js';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { cx, fieldClass } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import type { VoiceParticipant } from '../../voice/realtime/presence';

export interface WhisperPerson {
  userId: string;
  name: string;
  avatar: string;
}

/**
 * Every person of the presence lists once, without whisper presences (someone whispering into a channel is not
 * in it) and without the member, whose name holds the search text, by name.
 */
export function whisperPeople(
  presenceByChannel: Readonly<Record<string, readonly VoiceParticipant[]>>,
  ownId: string | null,
  search: string,
): WhisperPerson[] {
  const needle = search.trim().toLowerCase();
  const people = new Map<string, WhisperPerson>();
  for (const participants of Object.values(presenceByChannel)) {
    for (const entry of participants) {
      if (entry.isWhisper || entry.identity === ownId || people.has(entry.identity)) continue;
      if (!entry.name.toLowerCase().includes(needle)) continue;
      people.set(entry.identity, { userId: entry.identity, name: entry.name, avatar: entry.avatar });
    }
  }
  return [...people.values()].sort((a, b) => a.name.localeCompare(b.name));
}

export function WhisperUserPicker(props: {
  presenceByChannel: Readonly<Record<string, readonly VoiceParticipant[]>>;
  ownId: string | null;
  pickedId: string | undefined;
  onPick: (person: WhisperPerson) => void;
}) {
  const { t } = useI18n();
  const [search, setSearch] = createSignal('');
  const people = createMemo(() => whisperPeople(props.presenceByChannel, props.ownId, search()));

  return (
    <div class="space-y-2">
      <p class="text-xs text-fg-muted">{t('settings.whispers.userHint')}</p>
      <input
        type="search"
        value={search()}
        placeholder={t('settings.whispers.userSearch')}
        aria-label={t('settings.whispers.userSearch')}
        onInput={(event) => setSearch(event.currentTarget.value)}
        class={fieldClass}
      />
      <Show
        when={people().length > 0}
        fallback={<p class="py-2 text-sm text-fg-muted">{t('settings.whispers.userNone')}</p>}
      >
        <ul class="max-h-64 space-y-1 overflow-y-auto">
          <For each={people()}>
            {(person) => (
              <li>
                <button
                  type="button"
                  aria-pressed={person.userId === props.pickedId}
                  onClick={() => props.onPick(person)}
                  class={cx(
                    'flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm',
                    person.userId === props.pickedId
                      ? 'bg-sky-500/15 text-link ring-1 ring-sky-500'
                      : 'hover:bg-fg/10',
                  )}
                >
                  <Avatar name={person.name} src={person.avatar || undefined} size={24} />
                  <span class="truncate">{person.name}</span>
                </button>
              </li>
            )}
          </For>
        </ul>
      </Show>
    </div>
  );
}
