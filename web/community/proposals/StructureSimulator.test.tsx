import { fireEvent, screen, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { describe, expect, it } from 'vitest';
import { useI18n } from '../../i18n/I18nProvider';
import { recordToasts, renderPage } from '../pageTestKit';
import { buildDetails } from './proposalDetails';
import { createSimulatorStore, type SimulatorStore } from './simulatorStore';
import { liveRoles, liveTree } from './simulatorTestKit';
import { SimulationView, StructureSimulator } from './StructureSimulator';
import { deleteItem, renameNode, seedCopy } from './workingCopy';

recordToasts();

function mountSimulator() {
  let sim!: SimulatorStore;
  renderPage(() => {
    const { t } = useI18n();
    const [channels] = createSignal(liveTree());
    const [roles] = createSignal(liveRoles());
    sim = createSimulatorStore({ channels, roles }, t);
    return <StructureSimulator sim={sim} />;
  });
  return sim;
}

const row = (name: string) =>
  screen.getByText(name, { selector: 'span' }).closest<HTMLElement>('[data-row-key]')!;
const rowNames = (list: HTMLElement) =>
  [...list.querySelectorAll('[data-row-key]')].map(
    (entry) => entry.querySelector('span.truncate')?.textContent,
  );

describe('the structure simulator', () => {
  it('moves a focused row with Alt and the arrows, keeps its focus, and selects it with Enter', () => {
    const sim = mountSimulator();
    const tree = screen.getByRole('listbox', { name: 'Channels and categories' });
    row('Patrol 1').focus();
    fireEvent.keyDown(row('Patrol 1'), { key: 'ArrowDown', altKey: true });
    expect(rowNames(tree).slice(0, 3)).toEqual(['Police', 'Patrol 2', 'Patrol 1']);
    expect(document.activeElement).toBe(row('Patrol 1'));
    expect(within(row('Patrol 1')).getByText('Moved')).toBeTruthy();
    fireEvent.keyDown(row('Patrol 1'), { key: 'ArrowUp', altKey: true });
    expect(rowNames(tree).slice(0, 3)).toEqual(['Police', 'Patrol 1', 'Patrol 2']);
    expect(within(row('Patrol 1')).queryByText('Moved')).toBeNull();
    fireEvent.keyDown(row('Patrol 1'), { key: 'Enter' });
    expect(sim.selectedNode()).toBe('ch:p1');
    expect(screen.getByText('In "Police" · drag it in the list to move it')).toBeTruthy();
  });

  it('labels the inherit choice by the node, offers the roles that stay as chips, and sets access', () => {
    const sim = mountSimulator();
    sim.selectNode('ch:p1');
    const editor = () => document.querySelector<HTMLElement>('[data-node-editor]')!;
    expect(within(editor()).getAllByRole('radio', { name: 'Unchanged' })).toHaveLength(2);
    sim.remove('role:chief');
    fireEvent.click(within(editor()).getAllByRole('radio', { name: 'Some roles' })[0]);
    const chips = within(editor())
      .getAllByRole('button', { pressed: false })
      .map((chip) => chip.textContent);
    expect(chips).toEqual(['Officer', 'Cadet']);
    fireEvent.click(within(editor()).getByRole('button', { name: 'Officer' }));
    expect(sim.lines().map((line) => line.text)).toContain(
      '"Patrol 1": can see it: Officer; can join: unchanged',
    );
    sim.addChannel('cat:police');
    expect(within(editor()).getAllByRole('radio', { name: 'As the category' })).toHaveLength(2);
    sim.addCategory();
    expect(within(editor()).getAllByRole('radio', { name: 'Default' })).toHaveLength(2);
    fireEvent.click(within(editor()).getByRole('button', { name: 'Delete category' }));
    expect(screen.queryByText('New category')).toBeNull();
    expect(screen.getByText('Pick a channel or a category to edit it.')).toBeTruthy();
  });

  it('offers a new role the catalogue without the administrator flag, and an existing one the hint', () => {
    const sim = mountSimulator();
    fireEvent.click(screen.getByRole('radio', { name: 'Roles' }));
    fireEvent.click(screen.getByRole('button', { name: 'Add role' }));
    expect(sim.selectedRole()).toBe('role:new-role-1');
    const editor = document.querySelector<HTMLElement>('[data-role-editor]')!;
    expect(within(editor).queryByRole('checkbox', { name: 'Administrator' })).toBeNull();
    fireEvent.click(within(editor).getByRole('checkbox', { name: 'Connect' }));
    expect(buildDetails(sim.copy()).roles.at(-1)?.permissions).toEqual(['Connect']);
    expect(screen.getByRole('radio', { name: 'Roles · 1' })).toBeTruthy();
    sim.selectRole('role:chief');
    expect(screen.getByText(/For a role that already exists/)).toBeTruthy();
  });

  it('shows a proposal read-only, with what a deleted category takes struck through and no actions', () => {
    const copy = deleteItem(renameNode(seedCopy(liveTree(), liveRoles()), 'ch:lobby', 'Hall'), 'cat:units');
    renderPage(() => <SimulationView details={buildDetails(copy)} />);
    expect(within(row('Hall')).getByText('Renamed').getAttribute('title')).toBe('Was "Lobby"');
    expect(within(row('Units')).getByText('Deleted')).toBeTruthy();
    expect(within(row('Unit 1')).queryByText('Deleted')).toBeNull();
    expect(row('Unit 1').querySelector('.line-through')).toBeTruthy();
    expect(screen.queryAllByRole('button')).toHaveLength(0);
    expect(row('Hall').tabIndex).toBe(-1);
  });
});
