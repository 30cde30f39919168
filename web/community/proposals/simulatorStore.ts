// The structure simulator's working copy as reactive state: made from the live lists until it holds changes,
// edited through the model's operations, with the details, change lines and title derived from it.
import { batch, createEffect, createMemo, createSignal, on, untrack, type Accessor } from 'solid-js';
import type { ChannelListItem } from '../../channels/channelTree';
import { confirmDialog } from '../../foundation/feedback/confirm';
import { changeLines, summaryTitle, type ChangeLine, type Translate } from './changeLines';
import { buildDetails, hasChanges, type StructureDetails } from './proposalDetails';
import * as model from './workingCopy';
import type { Access, LiveRole, RoleFields, WorkingCopy } from './workingCopy';

export interface SimulatorStore {
  copy: Accessor<WorkingCopy>;
  details: Accessor<StructureDetails>;
  changed: Accessor<boolean>;
  lines: Accessor<ChangeLine[]>;
  title: Accessor<string>;
  selectedNode: Accessor<string | null>;
  selectedRole: Accessor<string | null>;
  selectNode(key: string | null): void;
  selectRole(key: string | null): void;
  /** In `container`, or where the selected node says. */
  addChannel(container?: string): void;
  addCategory(): void;
  addRole(): void;
  renameNode(key: string, name: string): void;
  setAccess(key: string, access: Access | null): void;
  remove(key: string): void;
  restore(key: string): void;
  moveNode(key: string, container: string, index: number): void;
  moveRole(key: string, index: number): void;
  setRoleFields(key: string, fields: RoleFields): void;
  setReason(reason: string): void;
  setNotes(notes: string): void;
  /** Asks first; then the selection goes and the lists are made again from the live ones. */
  startOver(): Promise<void>;
  /** After a successful send: the selection, the copy, the reason and the notes all go, without asking. */
  discard(): void;
}

export interface LiveLists {
  channels: Accessor<readonly ChannelListItem[]>;
  roles: Accessor<readonly LiveRole[]>;
}

export function createSimulatorStore(live: LiveLists, t: Translate): SimulatorStore {
  const [copy, setCopy] = createSignal<WorkingCopy>(model.emptyCopy());
  const [selectedNode, selectNode] = createSignal<string | null>(null);
  const [selectedRole, selectRole] = createSignal<string | null>(null);
  const details = createMemo(() => buildDetails(copy()));
  const changed = createMemo(() => hasChanges(details()));

  // A copy made again keeps the member's reason and notes: they describe the proposal, not the lists.
  const seedKeepingTexts = (channels: readonly ChannelListItem[], roles: readonly LiveRole[]) =>
    setCopy((current) => ({
      ...model.seedCopy(channels, roles),
      reason: current.reason,
      notes: current.notes,
    }));
  const reseed = (keepTexts: boolean) =>
    batch(() => {
      selectNode(null);
      selectRole(null);
      if (keepTexts) seedKeepingTexts(untrack(live.channels), untrack(live.roles));
      else setCopy(model.seedCopy(untrack(live.channels), untrack(live.roles)));
    });

  createEffect(
    on([live.channels, live.roles], ([channels, roles]) => {
      if (channels.length === 0 && roles.length === 0) return;
      if (!untrack(changed)) seedKeepingTexts(channels, roles);
      else if (roles.length > 0 && untrack(copy).base.roleOrder.length === 0) {
        setCopy((current) => model.addLiveRoles(current, roles));
      }
    }),
  );

  const edit = (change: (current: WorkingCopy) => WorkingCopy) => setCopy(change);
  const addAndSelect = (made: { copy: WorkingCopy; key: string }, select: (key: string) => void) =>
    batch(() => {
      setCopy(made.copy);
      select(made.key);
    });

  return {
    copy,
    details,
    changed,
    lines: createMemo(() => changeLines(details(), t)),
    title: createMemo(() => summaryTitle(details(), t)),
    selectedNode,
    selectedRole,
    selectNode,
    selectRole,
    addChannel: (container) =>
      addAndSelect(
        model.addChannel(copy(), t('proposals.sim.newChannelName'), { container, selected: selectedNode() }),
        selectNode,
      ),
    addCategory: () =>
      addAndSelect(model.addCategory(copy(), t('proposals.sim.newCategoryName')), selectNode),
    addRole: () => addAndSelect(model.addRole(copy(), t('proposals.sim.newRoleName')), selectRole),
    renameNode: (key, name) => edit((current) => model.renameNode(current, key, name)),
    setAccess: (key, access) => edit((current) => model.setAccess(current, key, access)),
    remove: (key) =>
      batch(() => {
        const wasNew = copy().nodes[key]?.isNew || copy().roles[key]?.isNew;
        edit((current) => model.deleteItem(current, key));
        if (wasNew && selectedNode() === key) selectNode(null);
        if (wasNew && selectedRole() === key) selectRole(null);
      }),
    restore: (key) => edit((current) => model.restoreItem(current, key)),
    moveNode: (key, container, index) => edit((current) => model.moveNode(current, key, container, index)),
    moveRole: (key, index) => edit((current) => model.moveRole(current, key, index)),
    setRoleFields: (key, fields) => edit((current) => model.setRoleFields(current, key, fields)),
    setReason: (reason) => edit((current) => model.setReason(current, reason)),
    setNotes: (notes) => edit((current) => model.setNotes(current, notes)),
    startOver: async () => {
      const confirmed = await confirmDialog({
        titleKey: 'proposals.startOverTitle',
        messageKey: 'proposals.startOverMessage',
        confirmKey: 'proposals.startOver',
        danger: true,
      });
      if (confirmed) reseed(true);
    },
    discard: () => reseed(false),
  };
}
