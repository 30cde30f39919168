// The teams whose units (map) or bodycams (bodycam) the holders see; none chosen means every team. The list
// is saved in the fixed team order.
import { For } from 'solid-js';
import { SectionHeader, Switch } from '../../../foundation/uiKit';
import { useI18n } from '../../../i18n/I18nProvider';
import { TEAM_IDS, type TeamId } from '../roleModel';

export function TeamToggles(props: {
  kind: 'map' | 'bodycam';
  teams: readonly TeamId[];
  onChange: (teams: TeamId[]) => void;
  disabled?: boolean;
}) {
  const { t } = useI18n();
  const prefix = () => (props.kind === 'map' ? 'mapTeams' : 'bodycamTeams');
  const toggle = (team: TeamId) => {
    const chosen = new Set(props.teams);
    if (!chosen.delete(team)) chosen.add(team);
    props.onChange(TEAM_IDS.filter((id) => chosen.has(id)));
  };
  return (
    <section aria-label={t(`${prefix()}.title`)}>
      <SectionHeader>{t(`${prefix()}.title`)}</SectionHeader>
      <p class="mb-2 text-xs text-fg-muted">{t(`${prefix()}.desc`)}</p>
      <div class="grid grid-cols-2 gap-2">
        <For each={TEAM_IDS}>
          {(team) => (
            <label class="flex items-center gap-2 text-sm">
              <Switch
                label={t(`mapTeams.team.${team}`)}
                checked={props.teams.includes(team)}
                disabled={props.disabled}
                onChange={() => toggle(team)}
              />
              {t(`mapTeams.team.${team}`)}
            </label>
          )}
        </For>
      </div>
      <p class="mt-2 text-xs text-fg-muted">
        {props.teams.length === 0
          ? t(`${prefix()}.none`)
          : t(`${prefix()}.some`, { count: props.teams.length })}
      </p>
    </section>
  );
}
