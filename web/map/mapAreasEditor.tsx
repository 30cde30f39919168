// The owner's page of map regions and zones: both lists of the shared areas
// store with a name search, and one area at a time open in its editor.
import { createMemo, createSignal, For, onMount, Show } from 'solid-js';
import { apiClient } from '../foundation/api/apiClient';
import { pushToast } from '../foundation/feedback';
import { EmptyState, SecondaryButton, TabButton, TextInput } from '../foundation/uiKit';
import { cx } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import { isZone, REGION_COLOUR, ZONE_DEFAULT_COLOUR, type EditedArea } from './areasEditor/areaChanges';
import { AreaForm, type MapAreasAdminService } from './areasEditor/AreaForm';
import { useMapAreas } from './mapAreasStore';

type Tab = 'regions' | 'zones';

const byName = (a: EditedArea, b: EditedArea) =>
  String(a.name ?? '').localeCompare(String(b.name ?? ''), undefined, { sensitivity: 'base' });

function AreaRow(props: { area: EditedArea; open: boolean; onOpen: () => void }) {
  const zone = () => (isZone(props.area) ? props.area : null);
  return (
    <button
      type="button"
      data-area-row={String(props.area.id)}
      aria-expanded={props.open}
      onClick={() => props.onOpen()}
      class={cx(
        'flex w-full items-start gap-3 px-4 py-3 text-left transition-colors hover:bg-fg/5',
        props.open && 'bg-sky-500/10',
      )}
    >
      <span
        class="mt-1 size-3 shrink-0 rounded-full"
        style={{ 'background-color': zone() ? zone()!.color || ZONE_DEFAULT_COLOUR : REGION_COLOUR }}
      />
      <span class="min-w-0 flex-1">
        <span class="block truncate text-sm font-medium text-fg" title={props.area.name}>
          {props.area.name}
        </span>
        <Show when={zone()}>
          {(shown) => (
            <>
              <span data-area-text="" class="block truncate text-xs text-fg-muted">
                {shown().text}
              </span>
              <Show when={shown().exitText}>
                <span data-area-exit-text="" class="block truncate text-xs text-fg-muted">
                  {shown().exitText}
                </span>
              </Show>
            </>
          )}
        </Show>
      </span>
      <Show when={zone()?.team}>
        <span class="shrink-0 rounded-full bg-fg/10 px-2 py-0.5 text-xs text-fg-muted">{zone()!.team}</span>
      </Show>
    </button>
  );
}

export function MapAreasEditor(props: { service?: MapAreasAdminService }) {
  const { t } = useI18n();
  const areas = useMapAreas();
  const service = props.service ?? apiClient;
  const [tab, setTab] = createSignal<Tab>('regions');
  const [search, setSearch] = createSignal('');
  const [openId, setOpenId] = createSignal<EditedArea['id'] | null>(null);

  const lists = () => ({
    regions: areas.mapRegions() as EditedArea[],
    zones: areas.mapZones() as EditedArea[],
  });
  const shown = createMemo(() => {
    const wanted = search().trim().toLowerCase();
    return lists()
      [tab()].filter((area) =>
        String(area.name ?? '')
          .toLowerCase()
          .includes(wanted),
      )
      .sort(byName);
  });

  async function refresh() {
    if (!(await areas.refreshMapAreas())) pushToast({ kind: 'error', key: 'settings.areas.loadFailed' });
  }
  onMount(() => void refresh());

  const tabButton = (id: Tab) => (
    <TabButton
      active={tab() === id}
      controls="map-areas-list"
      onClick={() => {
        setTab(id);
        setOpenId(null);
      }}
      label={
        <>
          {t(`settings.areas.${id}`)}
          <span class="ml-1.5 text-xs tabular-nums text-fg-faint">{lists()[id].length}</span>
        </>
      }
    />
  );

  return (
    <div data-view="map-areas" class="flex flex-col gap-4">
      <div class="flex items-end gap-3">
        <div role="tablist" class="flex flex-1 border-b border-fg/10">
          {tabButton('regions')}
          {tabButton('zones')}
        </div>
        <SecondaryButton onClick={() => void refresh()}>{t('settings.areas.refresh')}</SecondaryButton>
      </div>
      <TextInput value={search()} placeholder={t('settings.areas.search')} onInput={setSearch} />
      <div id="map-areas-list" role="tabpanel">
        <Show
          when={shown().length > 0}
          fallback={
            <Show
              when={lists()[tab()].length === 0}
              fallback={<EmptyState title={t('settings.areas.noMatch')} />}
            >
              <EmptyState
                dashed
                title={t(tab() === 'regions' ? 'settings.areas.emptyRegions' : 'settings.areas.emptyZones')}
                hint={t(tab() === 'regions' ? 'settings.areas.howRegion' : 'settings.areas.howZone')}
              />
            </Show>
          }
        >
          <ul class="divide-y divide-fg/5 overflow-hidden rounded-xl border border-fg/10">
            <For each={shown()}>
              {(area) => (
                <li>
                  <AreaRow
                    area={area}
                    open={openId() === area.id}
                    onOpen={() => setOpenId((id) => (id === area.id ? null : area.id))}
                  />
                  <Show when={openId() === area.id}>
                    <AreaForm area={area} service={service} onClose={() => setOpenId(null)} />
                  </Show>
                </li>
              )}
            </For>
          </ul>
        </Show>
      </div>
    </div>
  );
}
