// The permission overrides of one channel or category: per role or role group, each channel flag is
// inherited, allowed or denied. Every change is sent at once, also one that leaves both lists empty; one the
// service refuses goes back and says so.
import { createMemo, createSignal, For, onMount, Show, type JSX } from 'solid-js';
import { refusalKey } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback/toasts';
import { ListTab, SectionHeader, TriStateToggle, type TriState } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import {
  channelPermissionSet,
  fromPermissionBits,
  permissionLabelKey,
  toPermissionBits,
  type PermissionName,
} from '../permissions';

export type OverrideTarget = 'role' | 'group';

/** An override as the editor holds it: the masks as lists of the channel flags. */
export interface PermissionOverride {
  targetId: string;
  type: OverrideTarget;
  allow: PermissionName[];
  deny: PermissionName[];
}

/** An override on the wire: the masks as decimal texts. */
export interface OverrideRecord {
  targetId: string;
  type: OverrideTarget;
  allow: string;
  deny: string;
}

export interface OverrideEditorProps {
  /** The overrides of the channel or category as the service answers them. */
  load: () => Promise<unknown>;
  save: (override: OverrideRecord) => Promise<unknown>;
  /** The log line of a failed save. */
  saveFailure: string;
  roles: readonly { id: string; name: string; color?: string | null }[];
  everyoneRole: { id: string; name: string } | null;
  groups: readonly { id: string; name: string }[];
}

const inChannelSet = (names: PermissionName[]) => names.filter((name) => channelPermissionSet.includes(name));

/** The service's list; entries that are not overrides are left out, masks that do not parse are empty. */
export function readOverrides(answer: unknown): PermissionOverride[] {
  if (!Array.isArray(answer)) return [];
  return answer.flatMap((entry): PermissionOverride[] => {
    if (typeof entry !== 'object' || entry === null) return [];
    const { targetId, type, allow, deny } = entry as Record<string, unknown>;
    if (typeof targetId !== 'string' || (type !== 'role' && type !== 'group')) return [];
    return [
      {
        targetId,
        type,
        allow: inChannelSet(fromPermissionBits(String(allow ?? ''))),
        deny: inChannelSet(fromPermissionBits(String(deny ?? ''))),
      },
    ];
  });
}

/** The override with `flag` set to `state`: out of both lists, then into the chosen one. */
export function withFlagState(override: PermissionOverride, flag: PermissionName, state: TriState) {
  const allow = override.allow.filter((name) => name !== flag);
  const deny = override.deny.filter((name) => name !== flag);
  if (state === 'allow') allow.push(flag);
  if (state === 'deny') deny.push(flag);
  return { ...override, allow, deny };
}

const sameTarget = (
  a: { targetId: string; type: OverrideTarget },
  b: { targetId: string; type: OverrideTarget },
) => a.targetId === b.targetId && a.type === b.type;

export function OverrideEditor(props: OverrideEditorProps): JSX.Element {
  const { t } = useI18n();
  const [overrides, setOverrides] = createSignal<PermissionOverride[]>([]);
  const [chosen, setChosen] = createSignal<{ targetId: string; type: OverrideTarget } | null>(null);

  onMount(async () => {
    try {
      const loaded = readOverrides(await props.load());
      // An entry chosen while the list loaded keeps its local override.
      setOverrides((local) => [
        ...loaded,
        ...local.filter((entry) => !loaded.some((other) => sameTarget(entry, other))),
      ]);
    } catch (error) {
      console.error('Failed to load overrides:', error);
    }
  });

  const overrideOf = (target: { targetId: string; type: OverrideTarget }) =>
    overrides().find((entry) => sameTarget(entry, target));
  const current = createMemo(() => {
    const target = chosen();
    return target ? overrideOf(target) : undefined;
  });

  function choose(targetId: string, type: OverrideTarget) {
    setChosen({ targetId, type });
    if (!overrideOf({ targetId, type }))
      setOverrides((list) => [...list, { targetId, type, allow: [], deny: [] }]);
  }

  async function change(flag: PermissionName, state: TriState) {
    const before = current();
    if (!before) return;
    const next = withFlagState(before, flag, state);
    setOverrides((list) => list.map((entry) => (sameTarget(entry, next) ? next : entry)));
    try {
      await props.save({
        targetId: next.targetId,
        type: next.type,
        allow: toPermissionBits(next.allow),
        deny: toPermissionBits(next.deny),
      });
    } catch (error) {
      console.error(props.saveFailure, error);
      // Unless a later change took its place, the override is again what the service holds.
      setOverrides((list) => list.map((entry) => (entry === next ? before : entry)));
      pushToast({ kind: 'error', key: refusalKey(error, 'sidebar.changeDenied', 'sidebar.changeFailed') });
    }
  }

  const stateOf = (override: PermissionOverride, flag: PermissionName): TriState =>
    override.allow.includes(flag) ? 'allow' : override.deny.includes(flag) ? 'deny' : 'inherit';

  function Entry(entryProps: {
    targetId: string;
    type: OverrideTarget;
    name: string;
    color?: string | null;
  }) {
    const active = () => {
      const target = chosen();
      return target !== null && sameTarget(target, entryProps);
    };
    return (
      <ListTab
        active={active()}
        controls="override-flags"
        onClick={() => choose(entryProps.targetId, entryProps.type)}
      >
        <Show when={entryProps.type === 'role'}>
          <span
            aria-hidden="true"
            class="inline-block size-2.5 shrink-0 rounded-full"
            style={{ background: entryProps.color || '#9ca3af' }}
          />
        </Show>
        <span class="min-w-0 flex-1 truncate">{entryProps.name}</span>
        <Show when={!overrideOf(entryProps)}>
          <span class="text-xs text-fg-muted">{t('chcfg.add')}</span>
        </Show>
      </ListTab>
    );
  }

  return (
    <div class="flex min-h-0 gap-3">
      <div
        role="tablist"
        aria-orientation="vertical"
        class="flex w-40 shrink-0 flex-col gap-0.5 overflow-y-auto"
      >
        <SectionHeader>{t('chcfg.tabRoles')}</SectionHeader>
        <Show when={props.everyoneRole}>
          {(everyone) => <Entry targetId={everyone().id} type="role" name={everyone().name} />}
        </Show>
        <For each={props.roles}>
          {(role) => <Entry targetId={role.id} type="role" name={role.name} color={role.color} />}
        </For>
        <Show when={props.groups.length > 0}>
          <SectionHeader class="mt-2">{t('chcfg.tabGroups')}</SectionHeader>
          <For each={props.groups}>
            {(group) => <Entry targetId={group.id} type="group" name={group.name} />}
          </For>
        </Show>
      </div>
      <div id="override-flags" role="tabpanel" class="min-w-0 flex-1">
        <Show
          when={current()}
          fallback={<p class="py-6 text-center text-sm text-fg-muted">{t('chcfg.selectRole')}</p>}
        >
          {(override) => (
            <>
              <SectionHeader>{t('chcfg.advanced')}</SectionHeader>
              <table class="w-full text-sm">
                <thead>
                  <tr class="text-left text-xs text-fg-muted">
                    <th class="py-1 font-medium">{t('chcfg.colPermission')}</th>
                    <th class="py-1 text-center font-medium">{t('chcfg.colInherit')}</th>
                    <th class="py-1 text-center font-medium">{t('chcfg.colAllow')}</th>
                    <th class="py-1 text-center font-medium">{t('chcfg.colDeny')}</th>
                  </tr>
                </thead>
                <tbody>
                  <For each={channelPermissionSet}>
                    {(flag) => (
                      <tr aria-label={t(permissionLabelKey(flag))}>
                        <td class="py-1">{t(permissionLabelKey(flag))}</td>
                        <td colSpan={3} class="py-1 text-center">
                          <TriStateToggle
                            state={stateOf(override(), flag)}
                            labels={{
                              inherit: t('chcfg.colInherit'),
                              allow: t('chcfg.colAllow'),
                              deny: t('chcfg.colDeny'),
                            }}
                            onChange={(state) => void change(flag, state)}
                          />
                        </td>
                      </tr>
                    )}
                  </For>
                </tbody>
              </table>
            </>
          )}
        </Show>
      </div>
    </div>
  );
}
