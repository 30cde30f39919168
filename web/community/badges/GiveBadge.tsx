// "Give it to someone": the member search, the picked member with the note, and the preview of the badge as
// their profile will show it.
import { createSignal, For, Show } from 'solid-js';
import { BadgeIcon } from '../../channels/profile/BadgeIcon';
import { BadgeRow } from '../../channels/profile/BadgeRow';
import type { RoleMember } from '../../channels/roles/roleModel';
import { Avatar, Button, fieldClass, IconButton, PathIcon, TextArea } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { grantNote, NOTE_MAX, searchMembers, type BadgeGrant, type HandGivenBadge } from './badgeGrants';

export type GrantedMember = Pick<RoleMember, 'id' | 'name' | 'image'>;
/** Gives the badge with the note as typed; answers whether it was given. */
export type GiveBadgeTo = (member: GrantedMember, noteText: string) => Promise<boolean>;

const cancelIcon = 'M6 6l12 12M18 6 6 18';

export function GiveBadge(props: {
  badge: HandGivenBadge;
  /** This badge's grants. */
  grants: BadgeGrant[];
  busy: boolean;
  /** Null while they load. */
  members: RoleMember[] | null;
  onSearchUsed: () => void;
  onGive: GiveBadgeTo;
}) {
  const { t } = useI18n();
  const [text, setText] = createSignal('');
  const [picked, setPicked] = createSignal<GrantedMember | null>(null);
  const [note, setNote] = createSignal('');

  const grantOf = (userId: string) => props.grants.find((grant) => grant.userId === userId);
  const matches = () => searchMembers(props.members ?? [], text());

  const pick = (member: RoleMember) => {
    setText('');
    setPicked(member);
    setNote(grantOf(member.id)?.note ?? '');
  };

  const give = async (member: GrantedMember) => {
    if (await props.onGive(member, note())) {
      setPicked(null);
      setNote('');
    }
  };

  return (
    <div class="space-y-2">
      <h4 class="text-sm font-medium text-fg">{t('settings.badges.give')}</h4>
      <input
        type="text"
        class={fieldClass}
        aria-label={t('settings.badges.searchPh')}
        placeholder={t('settings.badges.searchPh')}
        value={text()}
        onFocus={() => props.onSearchUsed()}
        onInput={(event) => {
          setText(event.currentTarget.value);
          props.onSearchUsed();
        }}
      />
      <Show when={text().trim() !== ''}>
        <div data-member-results class="rounded-lg border border-fg/10 p-1">
          <Show
            when={props.members !== null}
            fallback={<p class="px-2 py-1.5 text-sm text-fg-muted">{t('common.loading')}</p>}
          >
            <For
              each={matches()}
              fallback={<p class="px-2 py-1.5 text-sm text-fg-muted">{t('settings.badges.noMatch')}</p>}
            >
              {(member) => (
                <button
                  type="button"
                  data-member={member.id}
                  class="flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-fg/5"
                  onClick={() => pick(member)}
                >
                  <Avatar name={member.name} src={member.image ?? undefined} size={24} />
                  <span data-member-name class="min-w-0 flex-1 truncate">
                    {member.name}
                  </span>
                  <Show when={grantOf(member.id)}>
                    <BadgeIcon id={props.badge} size={14} />
                  </Show>
                </button>
              )}
            </For>
          </Show>
        </div>
      </Show>
      <Show when={picked()}>
        {(member) => (
          <div data-picked={member().id} class="space-y-2 rounded-lg bg-fg/5 p-3">
            <div class="flex items-center gap-2">
              <Avatar name={member().name} src={member().image ?? undefined} size={28} />
              <span class="min-w-0 flex-1 truncate text-sm font-medium" title={member().name}>
                {member().name}
              </span>
              <IconButton title={t('common.cancel')} onClick={() => setPicked(null)}>
                <PathIcon d={cancelIcon} class="size-4" />
              </IconButton>
            </div>
            <TextArea
              rows={2}
              label={t('settings.badges.note')}
              hint={t('settings.badges.noteHint')}
              placeholder={t('settings.badges.notePh')}
              maxLength={NOTE_MAX}
              value={note()}
              onInput={setNote}
            />
            <div class="flex flex-wrap items-center gap-3">
              <Button disabled={props.busy} onClick={() => void give(member())}>
                {t(grantOf(member().id) ? 'settings.badges.saveNote' : 'settings.badges.giveButton')}
              </Button>
              <span class="text-xs text-fg-muted">{t('settings.badges.previewHint')}</span>
              <BadgeRow
                badges={[{ id: props.badge, note: grantNote(note()), since: new Date().toISOString() }]}
                max={6}
              />
            </div>
          </div>
        )}
      </Show>
    </div>
  );
}
