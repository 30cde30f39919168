// The details of a proposal in the older single-item form (one channel, category or role) as label and value
// rows. Older releases did not always store every field: a field that is absent gives no row, while a field
// stored as empty (no parent, no neighbour) reads as its fallback text.
import { For, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { readColour } from '../../channels/profile/nameStyle';

interface Row {
  label: string;
  value: string;
  swatch?: string;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

/** The name of a {name} reference; undefined when the field is absent, null when stored empty. */
function nameOf(value: unknown): string | null | undefined {
  if (value === undefined) return undefined;
  if (isRecord(value) && typeof value.name === 'string' && value.name !== '') return value.name;
  return null;
}

const names = (value: unknown) =>
  Array.isArray(value) ? value.map(nameOf).filter((name): name is string => !!name) : [];

const filled = (value: unknown) => (typeof value === 'string' && value.trim() !== '' ? value : undefined);

export function LegacyDetails(props: { kind: string; details: Record<string, unknown> }) {
  const { t } = useI18n();

  const placeRows = (details: Record<string, unknown>): (Row | null)[] => {
    const channel = props.kind === 'channel';
    const parent = nameOf(details.parent);
    const after = nameOf(details.after);
    const list = (label: string, value: unknown): Row | null => {
      const joined = names(value).join(', ');
      return joined ? { label: t(label), value: joined } : null;
    };
    return [
      parent === undefined
        ? null
        : {
            label: t(channel ? 'proposals.inCategory' : 'proposals.inParent'),
            value: parent ?? t(channel ? 'proposals.noCategory' : 'proposals.topLevel'),
          },
      after === undefined
        ? null
        : {
            label: t('proposals.position'),
            value: after === null ? t('proposals.atEnd') : t('proposals.after', { name: after }),
          },
      list('proposals.canSee', details.canSee),
      list('proposals.canJoin', details.canJoin),
      list('proposals.cannotSee', details.cannotSee),
      list('proposals.cannotJoin', details.cannotJoin),
    ];
  };

  const roleRows = (details: Record<string, unknown>): (Row | null)[] => {
    const above = nameOf(details.above);
    const colour = filled(details.color);
    const permissions = Array.isArray(details.permissions)
      ? details.permissions.filter((flag): flag is string => typeof flag === 'string')
      : [];
    const holders = filled(details.holders);
    return [
      above === undefined
        ? null
        : { label: t('proposals.above'), value: above ?? t('proposals.aboveBottom') },
      colour ? { label: t('proposals.color'), value: colour, swatch: readColour(colour) } : null,
      permissions.length > 0
        ? {
            label: t('proposals.permissions'),
            value: permissions.map((flag) => t('perm.' + flag)).join(', '),
          }
        : null,
      holders ? { label: t('proposals.holders'), value: holders } : null,
    ];
  };

  const rows = () => {
    const details = props.details;
    const notes = filled(details.notes);
    return [
      ...(props.kind === 'role' ? roleRows(details) : placeRows(details)),
      notes ? { label: t('proposals.notes'), value: notes } : null,
    ].filter((row): row is Row => row !== null);
  };

  return (
    <Show when={rows().length > 0}>
      <dl data-legacy-details class="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 text-sm">
        <For each={rows()}>
          {(row) => (
            <>
              <dt class="text-fg-muted">{row.label}</dt>
              <dd class="flex min-w-0 items-center gap-2 break-words text-fg">
                <Show when={row.swatch}>
                  {(swatch) => (
                    <span class="size-3 shrink-0 rounded-full" style={{ 'background-color': swatch() }} />
                  )}
                </Show>
                {row.value}
              </dd>
            </>
          )}
        </For>
      </dl>
    </Show>
  );
}
