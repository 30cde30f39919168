// The version 2 details of a stored proposal: its change lines, a box for each new role that would allow
// something or go to someone, the lists as they would look behind a toggle, and the notes.
import { createSignal, For, Show } from 'solid-js';
import { SecondaryButton } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { changeLines } from './changeLines';
import { ChangeList } from './ChangeList';
import type { StructureDetails } from './proposalDetails';
import { SimulationView } from './StructureSimulator';

export function StructureDetailsView(props: { details: StructureDetails }) {
  const { t } = useI18n();
  const [shown, setShown] = createSignal(false);
  const lines = () => changeLines(props.details, t);
  const newRoles = () =>
    props.details.roles.filter((role) => role.isNew && (role.permissions?.length || role.holders));
  return (
    <div class="space-y-3">
      <ChangeList lines={lines()} emptyKey="proposals.noChanges" />
      <For each={newRoles()}>
        {(role) => (
          <div
            data-new-role={role.id}
            class="space-y-1 rounded-lg border-l-4 bg-fg/5 p-3 text-sm"
            style={{ 'border-left-color': role.color }}
          >
            <div class="font-semibold" style={{ color: role.color }}>
              {role.name}
            </div>
            <Show when={role.permissions?.length}>
              <p>
                <span class="text-fg-muted">{t('proposals.sim.rolePermissions')}: </span>
                {role.permissions!.map((flag) => t('perm.' + flag)).join(', ')}
              </p>
            </Show>
            <Show when={role.holders}>
              <p class="whitespace-pre-wrap break-words">
                <span class="text-fg-muted">{t('proposals.sim.holders')}: </span>
                {role.holders}
              </p>
            </Show>
          </div>
        )}
      </For>
      <div>
        <SecondaryButton aria-expanded={shown()} onClick={() => setShown(!shown())}>
          {t(shown() ? 'proposals.hideSimulation' : 'proposals.showSimulation')}
        </SecondaryButton>
      </div>
      <Show when={shown()}>
        <SimulationView details={props.details} />
      </Show>
      <Show when={props.details.notes}>
        <div class="text-sm">
          <div class="text-xs font-semibold text-fg-muted">{t('proposals.notes')}</div>
          <p class="whitespace-pre-wrap break-words">{props.details.notes}</p>
        </div>
      </Show>
    </div>
  );
}
