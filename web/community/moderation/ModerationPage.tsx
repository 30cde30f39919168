// The settings page "moderation": the bans tool for members who may ban, the report queue for members who
// manage messages, and a switch between the two for members who may do both. The shown tool follows the
// member's rights and the jumps of the settings search to either tool.
import { createComputed, createSignal, Match, Show, Switch } from 'solid-js';
import { useRoles } from '../../channels/roles/RoleProvider';
import { PermissionFlag } from '../../channels/permissions';
import { SegmentedControl } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { settingHighlight } from '../../settings/settingHighlight';
import { BansPanel } from './BansPanel';
import { ReportQueue } from './ReportQueue';

// A shield, the moderation page.
export const moderationIcon = 'M12 3l8 3v6c0 4.5-3.4 8.3-8 9-4.6-.7-8-4.5-8-9V6z';

type ModerationTab = 'reports' | 'bans';

const tabOfSetting: Record<string, ModerationTab> = {
  'moderation.bans': 'bans',
  'moderation.reports': 'reports',
};

export function ModerationPage() {
  const { t } = useI18n();
  const roles = useRoles();
  const allowed = (tab: ModerationTab) =>
    roles.can(tab === 'bans' ? PermissionFlag.BAN_MEMBERS : PermissionFlag.MANAGE_MESSAGES);
  const [tab, setTab] = createSignal<ModerationTab>(allowed('reports') ? 'reports' : 'bans');

  // Computations, not effects: the settings window's search jump looks for the tool's row in an effect, so
  // the tool must be drawn before it looks.
  createComputed(() => {
    const other = tab() === 'bans' ? 'reports' : 'bans';
    if (!allowed(tab()) && allowed(other)) setTab(other);
  });
  createComputed(() => {
    const wanted = tabOfSetting[settingHighlight()?.id ?? ''];
    if (wanted && allowed(wanted)) setTab(wanted);
  });

  return (
    <div data-page="moderation" class="space-y-4">
      <Show when={allowed('bans') && allowed('reports')}>
        <SegmentedControl
          label={t('settings.page.moderation')}
          value={tab()}
          onChange={setTab}
          options={[
            { value: 'reports', label: t('settings.tab.reports') },
            { value: 'bans', label: t('settings.tab.bans') },
          ]}
        />
      </Show>
      <Switch>
        <Match when={tab() === 'bans' && allowed('bans')}>
          <div data-setting-id="moderation.bans">
            <BansPanel />
          </div>
        </Match>
        <Match when={tab() === 'reports' && allowed('reports')}>
          <div data-setting-id="moderation.reports">
            <ReportQueue />
          </div>
        </Match>
      </Switch>
    </div>
  );
}
