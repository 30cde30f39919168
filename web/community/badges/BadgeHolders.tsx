// "Who has it": the members holding one badge, each with the grant date and note, the note edited in place
// and the badge taken away.
import { createSignal, For, Show } from 'solid-js';
import { Avatar, Button, IconButton, PathIcon, SecondaryButton, TextArea } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { longDate } from '../dates';
import { NOTE_MAX, type BadgeGrant } from './badgeGrants';
import type { GiveBadgeTo } from './GiveBadge';

const editIcon = 'M4 20h4L19 9l-4-4L4 16zM14 6l4 4';
const removeIcon = 'M5 7h14M10 7V4h4v3M7 7l1 13h8l1-13';

function HolderRow(props: {
  grant: BadgeGrant;
  busy: boolean;
  onGive: GiveBadgeTo;
  onRemove: (grant: BadgeGrant) => void;
}) {
  const { t, locale } = useI18n();
  const [editing, setEditing] = createSignal<string | null>(null);
  const member = () => ({ id: props.grant.userId, name: props.grant.userName, image: props.grant.userImage });

  const save = async (text: string) => {
    if (await props.onGive(member(), text)) setEditing(null);
  };

  return (
    <li data-holder={props.grant.userId} class="flex items-start gap-3 px-4 py-2.5">
      <Avatar name={props.grant.userName} src={props.grant.userImage ?? undefined} size={28} />
      <div class="min-w-0 flex-1">
        <div class="flex items-baseline gap-2">
          <span class="truncate text-sm font-medium text-fg" title={props.grant.userName}>
            {props.grant.userName}
          </span>
          <span class="shrink-0 text-xs text-fg-muted">{longDate(props.grant.grantedAt, locale())}</span>
        </div>
        <Show
          when={editing() !== null}
          fallback={
            <Show
              when={props.grant.note}
              fallback={<p class="text-xs italic text-fg-muted">{t('settings.badges.noNote')}</p>}
            >
              <p data-holder-note class="whitespace-pre-wrap break-words text-xs text-fg-muted">
                {props.grant.note}
              </p>
            </Show>
          }
        >
          <TextArea
            class="mt-1.5"
            rows={2}
            maxLength={NOTE_MAX}
            value={editing() ?? ''}
            onInput={setEditing}
          />
          <div class="mt-2 flex gap-2">
            <SecondaryButton onClick={() => setEditing(null)}>{t('common.cancel')}</SecondaryButton>
            <Button disabled={props.busy} onClick={() => void save(editing() ?? '')}>
              {t('settings.badges.saveNote')}
            </Button>
          </div>
        </Show>
      </div>
      <IconButton
        title={t('settings.badges.editNote')}
        disabled={props.busy}
        onClick={() => setEditing(props.grant.note ?? '')}
      >
        <PathIcon d={editIcon} class="size-4" />
      </IconButton>
      <IconButton
        danger
        title={t('settings.badges.remove')}
        disabled={props.busy}
        onClick={() => props.onRemove(props.grant)}
      >
        <PathIcon d={removeIcon} class="size-4" />
      </IconButton>
    </li>
  );
}

export function BadgeHolders(props: {
  grants: BadgeGrant[];
  loading: boolean;
  busy: boolean;
  onGive: GiveBadgeTo;
  onRemove: (grant: BadgeGrant) => void;
}) {
  const { t } = useI18n();
  return (
    <div class="space-y-2">
      <h4 class="text-sm font-medium text-fg">
        {t('settings.badges.holders', { count: props.grants.length })}
      </h4>
      <Show
        when={props.grants.length > 0}
        fallback={
          <p class="text-sm text-fg-muted">{t(props.loading ? 'common.loading' : 'settings.badges.none')}</p>
        }
      >
        <ul class="divide-y divide-fg/10 rounded-xl border border-fg/10">
          <For each={props.grants}>
            {(grant) => (
              <HolderRow grant={grant} busy={props.busy} onGive={props.onGive} onRemove={props.onRemove} />
            )}
          </For>
        </ul>
      </Show>
    </div>
  );
}
