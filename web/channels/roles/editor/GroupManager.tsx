// The role groups inside the roles editor: create top-level groups, rename, re-parent and delete them, and
// edit each group's move rules and teams.
import { createSignal, For, Show } from 'solid-js';
import { confirmDialog } from '../../../foundation/feedback';
import { Button, Card, EmptyState, SecondaryButton, Select, TextInput } from '../../../foundation/uiKit';
import { useI18n } from '../../../i18n/I18nProvider';
import type { RoleGroup } from '../roleModel';
import { useRoles } from '../RoleProvider';
import { indentedName, listedGroups } from './groupOrder';
import { MoveRules } from './MoveRules';
import { TeamToggles } from './TeamToggles';

export function GroupManager(props: { onClose: () => void }) {
  const { t } = useI18n();
  const store = useRoles();
  const [name, setName] = createSignal('');
  // By id, so that a group keeps its rules open while its edits redraw the list.
  const [rulesShown, setRulesShown] = createSignal<ReadonlySet<string>>(new Set());
  const toggleRules = (id: string) =>
    setRulesShown((before) => {
      const next = new Set(before);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  const listed = () => listedGroups(store.groups());

  function create() {
    const trimmed = name().trim();
    if (!trimmed) return;
    setName('');
    void store.createGroup(trimmed);
  }

  async function remove(group: RoleGroup) {
    const confirmed = await confirmDialog({
      title: group.name,
      messageKey: 'group.deleteConfirm',
      confirmKey: 'common.delete',
      danger: true,
    });
    if (confirmed) void store.deleteGroup(group.id);
  }

  function GroupRow(rowProps: { group: RoleGroup; depth: number }) {
    const shown = () => rulesShown().has(rowProps.group.id);
    const update = (changes: Partial<RoleGroup>) => void store.updateGroup(rowProps.group.id, changes);
    return (
      <li style={{ 'padding-left': `${rowProps.depth * 16}px` }} aria-label={rowProps.group.name}>
        <Card class="flex flex-col gap-2 p-3">
          <div class="flex items-end gap-2">
            <TextInput
              class="flex-1"
              placeholder={t('group.namePh')}
              value={rowProps.group.name}
              onChange={(text) => text.trim() && update({ name: text.trim() })}
            />
            <Select
              label={t('group.parent')}
              value={rowProps.group.parentId ?? ''}
              onChange={(id) => update({ parentId: id || null })}
            >
              <option value="">{t('group.noParent')}</option>
              <For each={listed().filter(({ group }) => group.id !== rowProps.group.id)}>
                {({ group, depth }) => <option value={group.id}>{indentedName(group.name, depth)}</option>}
              </For>
            </Select>
            <SecondaryButton danger onClick={() => void remove(rowProps.group)}>
              {t('group.delete')}
            </SecondaryButton>
          </div>
          <SecondaryButton aria-expanded={shown()} onClick={() => toggleRules(rowProps.group.id)}>
            {t(shown() ? 'group.hideMoveRules' : 'group.moveRules')}
          </SecondaryButton>
          <Show when={shown()}>
            <MoveRules rules={rowProps.group} onChange={update} />
            <TeamToggles
              kind="map"
              teams={rowProps.group.mapTeams}
              onChange={(mapTeams) => update({ mapTeams })}
            />
            <TeamToggles
              kind="bodycam"
              teams={rowProps.group.bodycamTeams}
              onChange={(bodycamTeams) => update({ bodycamTeams })}
            />
          </Show>
        </Card>
      </li>
    );
  }

  return (
    <div
      role="dialog"
      aria-label={t('group.title')}
      class="absolute inset-0 z-10 flex flex-col gap-4 overflow-y-auto bg-raised p-6"
    >
      <div class="flex items-center gap-3">
        <h2 class="flex-1 text-lg font-semibold">{t('group.title')}</h2>
        <SecondaryButton onClick={props.onClose}>{t('common.close')}</SecondaryButton>
      </div>
      <div class="flex items-end gap-2">
        <TextInput
          class="flex-1"
          value={name()}
          placeholder={t('group.namePh')}
          onInput={setName}
          onKeyDown={(event) => event.key === 'Enter' && create()}
        />
        <Button onClick={create}>{t('group.create')}</Button>
      </div>
      <ul class="flex flex-col gap-2">
        <For each={listed()} fallback={<EmptyState title={t('group.empty')} />}>
          {({ group, depth }) => <GroupRow group={group} depth={depth} />}
        </For>
      </ul>
    </div>
  );
}
