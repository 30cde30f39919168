// The owner's GPS helpers: members who may propose road changes. The search
// suggests members by name or id; every change sends the whole list.
import { createSignal, For, Show } from 'solid-js';
import type { ApiError } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback/toasts';
import { Avatar, SecondaryButton, TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { SettingsSection } from '../../settings/blocks/SettingsSection';
import { suggestHelpers, type MemberChoice } from './helperSearch';
import { readHelpers, type RoadHelper } from './proposalRecords';

export interface RoadHelpersService {
  listRoadHelpers(): Promise<unknown>;
  setRoadHelpers(userIds: string[]): Promise<unknown>;
}

export function RoadHelpers(props: {
  service: RoadHelpersService;
  users: readonly MemberChoice[];
  ownerId: string | undefined;
}) {
  const { t } = useI18n();
  const [helpers, setHelpers] = createSignal<RoadHelper[]>([]);
  const [typed, setTyped] = createSignal('');
  const helperIds = () => new Set(helpers().map((helper) => helper.userId));
  const suggestions = () => suggestHelpers(props.users, helperIds(), props.ownerId, typed());

  async function load() {
    try {
      setHelpers(readHelpers(await props.service.listRoadHelpers()));
    } catch (error) {
      console.error('[proposals] the helpers failed to load', error);
    }
  }

  async function send(userIds: string[]) {
    try {
      setHelpers(readHelpers(await props.service.setRoadHelpers(userIds)));
      setTyped('');
    } catch (error) {
      const unknown = (error as Partial<ApiError>)?.code === 'unknown-users';
      pushToast({ kind: 'error', key: unknown ? 'gps.helpers.unknown' : 'common.error' });
    }
  }

  const add = (id: string) => {
    const wanted = id.trim();
    if (wanted && !helperIds().has(wanted)) void send([...helperIds(), wanted]);
  };
  const remove = (id: string) => void send([...helperIds()].filter((held) => held !== id));

  void load();

  return (
    <SettingsSection id="gps.helpers" title={t('gps.helpers.title')} desc={t('gps.helpers.desc')}>
      <div class="flex flex-col gap-2 py-3" data-view="road-helpers">
        <div class="flex items-end gap-2">
          <TextInput
            class="flex-1"
            value={typed()}
            placeholder={t('gps.helpers.searchPh')}
            onInput={setTyped}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && suggestions().length === 0) add(typed());
            }}
          />
          <SecondaryButton disabled={!typed().trim()} onClick={() => add(typed())}>
            {t('gps.helpers.addId')}
          </SecondaryButton>
        </div>
        <Show when={suggestions().length > 0}>
          <ul role="listbox" class="rounded border border-fg/10" data-list="suggestions">
            <For each={suggestions()}>
              {(user) => (
                <li>
                  <button
                    type="button"
                    role="option"
                    data-user={user.id}
                    class="flex w-full items-center gap-2 px-2 py-1 text-left text-sm hover:bg-fg/10"
                    onClick={() => add(user.id)}
                  >
                    <Avatar name={user.name} src={user.image ?? undefined} size={20} />
                    <span>{user.name}</span>
                    <span class="text-xs text-fg-muted">{user.id}</span>
                  </button>
                </li>
              )}
            </For>
          </ul>
        </Show>
        <Show
          when={helpers().length > 0}
          fallback={<p class="text-sm text-fg-muted">{t('gps.helpers.empty')}</p>}
        >
          <ul class="flex flex-col gap-1" data-list="helpers">
            <For each={helpers()}>
              {(helper) => (
                <li data-helper={helper.userId} class="flex items-center gap-2 text-sm">
                  <Avatar name={helper.name} src={helper.image} size={20} />
                  <span class="flex-1">{helper.name || helper.userId}</span>
                  <SecondaryButton danger onClick={() => remove(helper.userId)}>
                    {t('gps.helpers.remove')}
                  </SecondaryButton>
                </li>
              )}
            </For>
          </ul>
        </Show>
      </div>
    </SettingsSection>
  );
}
