// The structure simulator: the member's private copy of the channel tree and the roles, one list at a time,
// each beside the editor of its selected row. `SimulationView` shows a proposal's details the same way, read-only.
import { createMemo, createSignal, Show } from 'solid-js';
import { SecondaryButton, SegmentedControl } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { isRoleLine } from './changeLines';
import { NodeEditor } from './NodeEditor';
import type { StructureDetails } from './proposalDetails';
import { RoleEditor } from './RoleEditor';
import { RoleList } from './RoleList';
import { roleRows, treeRows } from './simulatorRows';
import type { SimulatorStore } from './simulatorStore';
import { TreeList } from './TreeList';

type SimulatorTab = 'channels' | 'roles';

export function StructureSimulator(props: { sim: SimulatorStore }) {
  const { t } = useI18n();
  const sim = props.sim;
  const [tab, setTab] = createSignal<SimulatorTab>('channels');
  const tree = createMemo(() => treeRows(sim.details()));
  const roles = createMemo(() => roleRows(sim.details()));
  const roleLines = createMemo(() => sim.lines().filter(isRoleLine).length);
  const withCount = (label: string, count: number) => (count > 0 ? `${label} · ${count}` : label);
  return (
    <div class="space-y-3" data-structure-simulator>
      <p class="text-sm text-fg-muted">{t('proposals.sim.intro')}</p>
      <div class="flex flex-wrap items-center gap-2">
        <SegmentedControl<SimulatorTab>
          label={t('proposals.sim.what')}
          value={tab()}
          onChange={setTab}
          options={[
            {
              value: 'channels',
              label: withCount(t('proposals.sim.channels'), sim.lines().length - roleLines()),
            },
            { value: 'roles', label: withCount(t('proposals.sim.roles'), roleLines()) },
          ]}
        />
        <SecondaryButton class="ml-auto" disabled={!sim.changed()} onClick={() => void sim.startOver()}>
          {t('proposals.startOver')}
        </SecondaryButton>
      </div>
      <div class="grid gap-4 md:grid-cols-2">
        <Show
          when={tab() === 'channels'}
          fallback={
            <>
              <div class="space-y-2">
                <SecondaryButton onClick={sim.addRole}>{t('proposals.sim.addRole')}</SecondaryButton>
                <RoleList rows={roles()} sim={sim} />
              </div>
              <RoleEditor sim={sim} rows={roles()} />
            </>
          }
        >
          <div class="space-y-2">
            <div class="flex flex-wrap gap-1">
              <SecondaryButton onClick={() => sim.addChannel()}>
                {t('proposals.sim.addChannel')}
              </SecondaryButton>
              <SecondaryButton onClick={sim.addCategory}>{t('proposals.sim.addCategory')}</SecondaryButton>
            </div>
            <TreeList rows={tree()} sim={sim} />
          </div>
          <NodeEditor sim={sim} rows={tree()} />
        </Show>
      </div>
    </div>
  );
}

/** A proposal's channel tree and roles as they would look, without editing. */
export function SimulationView(props: { details: StructureDetails }) {
  return (
    <div class="grid gap-3 md:grid-cols-2" data-simulation-view>
      <TreeList rows={treeRows(props.details)} />
      <RoleList rows={roleRows(props.details)} />
    </div>
  );
}
