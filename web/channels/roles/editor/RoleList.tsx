// The editor's list of roles: one section per group in tree order that holds roles (collapsible, the
// collapsed ones kept in local storage), then the roles without a known group, then the everyone role. A
// role the member may edit has a drag handle; dropping it on another editable role reorders them.
import {
  createDraggable,
  createDroppable,
  DragDropProvider,
  DragDropSensors,
  DragOverlay,
  type DragEvent,
} from '@thisbeyond/solid-dnd';
import { createMemo, createSignal, For, Show } from 'solid-js';
import { RoleIcon } from '../../../foundation/access/RoleIcon';
import { roleSections } from '../../../foundation/access/rolePreviewChoices';
import { chevronPath, PathIcon } from '../../../foundation/uiKit';
import { cx } from '../../../foundation/uiKit/styles';
import { useI18n } from '../../../i18n/I18nProvider';
import type { Role } from '../roleModel';
import { useRoles } from '../RoleProvider';

export const COLLAPSED_KEY = 'tolvo-roles-group-collapsed';
const handlePath = 'M9 6h.01M9 12h.01M9 18h.01M15 6h.01M15 12h.01M15 18h.01';
const lockPath = 'M7 11V7a5 5 0 0110 0v4M5 11h14v10H5z';

function readCollapsed(): Record<string, boolean> {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(COLLAPSED_KEY) ?? '{}');
    return typeof stored === 'object' && stored !== null && !Array.isArray(stored)
      ? (stored as Record<string, boolean>)
      : {};
  } catch {
    return {};
  }
}

export function RoleList(props: { selectedId: string | null; onSelect: (id: string) => void }) {
  const { t } = useI18n();
  const store = useRoles();
  const [collapsed, setCollapsed] = createSignal(readCollapsed());
  const sections = createMemo(() => roleSections(store.roles(), store.groups(), ''));

  function toggleGroup(id: string) {
    const next = { ...collapsed(), [id]: !collapsed()[id] };
    setCollapsed(next);
    try {
      localStorage.setItem(COLLAPSED_KEY, JSON.stringify(next));
    } catch {
      // The choice then lasts for this page only.
    }
  }

  const onDragEnd = ({ draggable, droppable }: DragEvent) => {
    if (!droppable || draggable.id === droppable.id || !store.can('Manage Roles')) return;
    const dragged = store.getRole(String(draggable.id));
    const target = store.getRole(String(droppable.id));
    if (dragged && target && store.canEditRole(dragged) && store.canEditRole(target))
      void store.reorderRoles(dragged.id, target.id);
  };

  function Row(rowProps: { role: Role }) {
    const editable = () => store.canEditRole(rowProps.role);
    const draggable = createDraggable(rowProps.role.id);
    const droppable = createDroppable(rowProps.role.id);
    const selected = () => props.selectedId === rowProps.role.id;
    return (
      <li ref={droppable.ref} data-role-id={rowProps.role.id}>
        <div
          ref={draggable.ref}
          class={cx(
            'flex items-center gap-2 rounded px-2 py-1 text-sm',
            selected() ? 'bg-sky-500/15' : 'hover:bg-fg/5',
            droppable.isActiveDroppable && 'ring-1 ring-sky-500',
            draggable.isActiveDraggable && 'opacity-60',
          )}
        >
          <Show
            when={editable()}
            fallback={
              <span title={t('role.lockTitle')} data-testid="role-lock" class="text-fg-muted">
                <PathIcon d={lockPath} class="size-3.5" />
              </span>
            }
          >
            <span
              {...draggable.dragActivators}
              data-testid="role-handle"
              class="cursor-grab touch-none text-fg-muted"
            >
              <PathIcon d={handlePath} class="size-3.5" />
            </span>
          </Show>
          <button
            type="button"
            aria-pressed={selected()}
            onClick={() => props.onSelect(rowProps.role.id)}
            class="flex min-w-0 flex-1 items-center gap-2 text-left"
          >
            <RoleIcon icon={rowProps.role.icon} color={rowProps.role.color} />
            <span class="truncate" style={{ color: rowProps.role.color }}>
              {rowProps.role.name}
            </span>
          </button>
        </div>
      </li>
    );
  }

  return (
    <DragDropProvider onDragEnd={onDragEnd}>
      <DragDropSensors>
        <div class="flex flex-col gap-2">
          <For each={sections()}>
            {(section) => {
              const id = () => (section.group ? String(section.group.id) : null);
              const open = () => {
                const groupId = id();
                return groupId === null || !collapsed()[groupId];
              };
              return (
                <section aria-label={section.group?.name ?? t('group.ungrouped')}>
                  <Show
                    when={section.group}
                    fallback={
                      <h3 class="px-2 text-[11px] font-semibold tracking-wide text-fg-muted uppercase">
                        {t('group.ungrouped')}
                      </h3>
                    }
                  >
                    {(group) => (
                      <button
                        type="button"
                        aria-expanded={open()}
                        onClick={() => toggleGroup(String(group().id))}
                        class="flex w-full items-center gap-1 px-2 text-[11px] font-semibold tracking-wide text-fg-muted uppercase"
                        style={{ 'padding-left': `${8 + group().depth * 10}px` }}
                      >
                        <PathIcon
                          d={chevronPath}
                          class={cx('size-3 transition-transform', open() && 'rotate-90')}
                        />
                        <span class="truncate">{group().name}</span>
                        <span class="tabular-nums">{section.roles.length}</span>
                      </button>
                    )}
                  </Show>
                  <Show when={open()}>
                    <ul class="mt-1 flex flex-col">
                      <For each={section.roles}>{(role) => <Row role={role} />}</For>
                    </ul>
                  </Show>
                </section>
              );
            }}
          </For>
        </div>
        <DragOverlay>
          {(active) => (
            <div class="rounded bg-raised px-2 py-1 text-sm shadow">
              {active ? store.getRole(String(active.id))?.name : null}
            </div>
          )}
        </DragOverlay>
      </DragDropSensors>
    </DragDropProvider>
  );
}
