// The owner's settings page "badges": the eight badges given by hand, each with its holders and the search
// that gives it to someone, and the rules of the two automatic badges, saved shortly after each change.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { BadgeIcon } from '../../channels/profile/BadgeIcon';
import { HAND_GIVEN } from '../../channels/profile/badges';
import { useRoles } from '../../channels/roles/RoleProvider';
import { readList } from '../../channels/roles/roleModel';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { Card, IconButton, PathIcon, SectionHeader } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { AutomaticBadges } from './AutomaticBadges';
import { BadgeHolders } from './BadgeHolders';
import {
  grantNote,
  placeGrant,
  readBadgeConfig,
  readGrant,
  type BadgeConfig,
  type BadgeGrant,
  type HandGivenBadge,
} from './badgeGrants';
import { createConfigSaver } from './configSaver';
import { GiveBadge, type GrantedMember } from './GiveBadge';
import { createMemberList } from './memberList';

// A rosette, the badges page.
export const badgesIcon = 'M12 3a6 6 0 1 1 0 12 6 6 0 0 1 0-12zM8.5 14 7 21l5-3 5 3-1.5-7';
const reloadIcon = 'M4 12a8 8 0 1 0 2.3-5.6M4 4v4h4';

const failed = (what: string, error: unknown) => {
  console.error(what, error);
  pushToast({ kind: 'error', key: 'common.error' });
};

export function BadgesPage() {
  const { t } = useI18n();
  const roles = useRoles();
  const [grants, setGrants] = createSignal<BadgeGrant[]>([]);
  const [config, setConfig] = createSignal<BadgeConfig>({ veteranMonths: null, staffRoleIds: [] });
  const [loading, setLoading] = createSignal(true);
  const [busy, setBusy] = createSignal(false);
  const [selected, setSelected] = createSignal<HandGivenBadge>(HAND_GIVEN[0]);
  const memberList = createMemberList(() => apiClient.listUsers());
  const saver = createConfigSaver(
    async (changed) => readBadgeConfig((await apiClient.setBadgeConfig({ ...changed })).config),
    setConfig,
  );
  onCleanup(() => saver.flush());

  const grantsOf = (badge: HandGivenBadge) => grants().filter((grant) => grant.badge === badge);

  async function load() {
    setLoading(true);
    try {
      const answer = await apiClient.listBadgeGrants();
      setGrants(readList(answer.grants, readGrant));
      if (answer.config !== undefined) setConfig(readBadgeConfig(answer.config));
    } catch (error) {
      failed('Failed to load badges', error);
    } finally {
      setLoading(false);
    }
  }
  onMount(() => void load());

  async function give(badge: HandGivenBadge, member: GrantedMember, noteText: string) {
    if (busy()) return false;
    const holder = grantsOf(badge).some((grant) => grant.userId === member.id);
    setBusy(true);
    try {
      const answer = await apiClient.grantBadge(badge, member.id, grantNote(noteText));
      const grant = readGrant({ ...answer.grant, userName: member.name, userImage: member.image });
      if (!grant) throw new Error('the service answered no grant');
      setGrants((all) => placeGrant(all, grant));
      pushToast({
        kind: 'success',
        key: holder ? 'settings.badges.noteSavedToast' : 'settings.badges.givenToast',
        params: { name: member.name },
      });
      return true;
    } catch (error) {
      failed('Failed to give badge', error);
      return false;
    } finally {
      setBusy(false);
    }
  }

  async function remove(grant: BadgeGrant) {
    const confirmed = await confirmDialog({
      titleKey: 'settings.badges.removeTitle',
      messageKey: 'settings.badges.removeMessage',
      params: { name: grant.userName },
      confirmKey: 'settings.badges.remove',
      danger: true,
    });
    if (!confirmed || busy()) return;
    setBusy(true);
    try {
      await apiClient.revokeBadge(grant.badge, grant.userId);
      setGrants((all) => all.filter((other) => other !== grant));
    } catch (error) {
      failed('Failed to take badge away', error);
    } finally {
      setBusy(false);
    }
  }

  const changeConfig = (changed: BadgeConfig) => {
    setConfig(changed);
    saver.changed(changed);
  };

  return (
    <div data-page="badges" class="space-y-4">
      <div class="flex items-center gap-2">
        <h2 class="text-base font-semibold text-fg">{t('settings.badges.title')}</h2>
        <span data-grant-count class="text-sm tabular-nums text-fg-faint">
          {grants().length}
        </span>
        <IconButton
          class="ml-auto"
          title={t('common.retry')}
          disabled={loading()}
          onClick={() => void load()}
        >
          <PathIcon d={reloadIcon} class={cx('size-4', loading() && 'animate-spin')} />
        </IconButton>
      </div>
      <p class="text-sm text-fg-muted">{t('settings.badges.desc')}</p>

      <SectionHeader>{t('settings.badges.given')}</SectionHeader>
      <div data-setting-id="badges.list" role="tablist" class="grid grid-cols-2 gap-1.5 sm:grid-cols-4">
        <For each={HAND_GIVEN}>
          {(badge) => (
            <button
              type="button"
              role="tab"
              data-badge-tab={badge}
              aria-selected={selected() === badge}
              aria-controls="badge-panel"
              onClick={() => setSelected(badge)}
              class={cx(
                'flex items-center gap-2 rounded-lg border px-2.5 py-2 text-left text-xs',
                selected() === badge ? 'border-sky-500 bg-sky-500/10' : 'border-fg/10 hover:bg-fg/5',
              )}
            >
              <BadgeIcon id={badge} size={18} />
              <span class="min-w-0">
                <span class="block truncate font-medium" title={t(`badges.${badge}.name`)}>
                  {t(`badges.${badge}.name`)}
                </span>
                <span class="block text-fg-muted">
                  {t('settings.badges.holderCount', { count: grantsOf(badge).length })}
                </span>
              </span>
            </button>
          )}
        </For>
      </div>

      <Card>
        {/* A new tab starts with an empty search and nobody picked. */}
        <Show when={selected()} keyed>
          {(badge) => (
            <div id="badge-panel" role="tabpanel" data-badge-panel={badge} class="space-y-5">
              <div class="flex items-start gap-3">
                <BadgeIcon id={badge} size={32} />
                <div>
                  <h3 class="text-sm font-semibold">{t(`badges.${badge}.name`)}</h3>
                  <p class="text-xs text-fg-muted">{t(`badges.${badge}.desc`)}</p>
                </div>
              </div>
              <GiveBadge
                badge={badge}
                grants={grantsOf(badge)}
                busy={busy()}
                members={memberList.members()}
                onSearchUsed={() => void memberList.ensureLoaded()}
                onGive={(member, noteText) => give(badge, member, noteText)}
              />
              <BadgeHolders
                grants={grantsOf(badge)}
                loading={loading()}
                busy={busy()}
                onGive={(member, noteText) => give(badge, member, noteText)}
                onRemove={(grant) => void remove(grant)}
              />
            </div>
          )}
        </Show>
      </Card>

      <SectionHeader>{t('settings.badges.auto')}</SectionHeader>
      <Card>
        <AutomaticBadges
          config={config()}
          roles={roles.roles()}
          rolesLoading={roles.loading()}
          onChange={changeConfig}
        />
      </Card>
    </div>
  );
}
