// Plate search over the game's live vehicle list, with each vehicle's picture and what the sample records say
// about its plate.
import { createSignal, For, onMount, Show } from 'solid-js';
import { EmptyState } from '../../foundation/uiKit/layout';
import { useI18n } from '../../i18n/I18nProvider';
import { VehiclePicture } from '../VehiclePicture';
import { readVehicles, type Vehicle } from '../vehicles';
import { MasterDetail } from './MasterDetail';
import type { MdtSampleStore } from './mdtSampleStore';
import { DetailRow, Flag, ListEntry, MockBadge, SearchField } from './mdtParts';

export function PlatesSection(props: {
  narrow: boolean;
  store: MdtSampleStore;
  listVehicles: () => Promise<unknown>;
  /** Set when the member may view records: opens a citizen's record. */
  openRecord?: (citizenId: string) => void;
}) {
  const { t } = useI18n();
  const [vehicles, setVehicles] = createSignal<Vehicle[]>([]);
  const [failed, setFailed] = createSignal(false);
  const [search, setSearch] = createSignal('');
  const [chosen, setChosen] = createSignal<Vehicle | null>(null);

  onMount(async () => {
    try {
      setVehicles(readVehicles(await props.listVehicles()));
    } catch {
      setFailed(true);
    }
  });

  const matches = () => {
    const wanted = search().trim().toLowerCase();
    return vehicles().filter((vehicle) => vehicle.plate.toLowerCase().includes(wanted));
  };

  const list = (
    <>
      <div class="p-3">
        <SearchField
          label={t('mdt.plates.label')}
          placeholder={t('mdt.plates.placeholder')}
          value={search()}
          onInput={setSearch}
        />
      </div>
      <Show when={failed()}>
        <p role="alert" class="px-3 text-sm text-danger">
          {t('mdt.plates.feedError')}
        </p>
      </Show>
      <Show when={!failed()}>
        <For
          each={matches()}
          fallback={<EmptyState title={t('mdt.plates.noMatch')} hint={t('mdt.plates.noMatchHint')} />}
        >
          {(vehicle) => (
            <ListEntry selected={chosen() === vehicle} onClick={() => setChosen(vehicle)}>
              <span class="font-mono font-semibold">{vehicle.plate}</span>
              <span class="truncate text-fg-muted">{vehicle.name}</span>
            </ListEntry>
          )}
        </For>
      </Show>
    </>
  );

  return (
    <MasterDetail
      narrow={props.narrow}
      list={list}
      detailOpen={chosen() !== null}
      onBack={() => setChosen(null)}
      empty={{ title: t('mdt.plates.pickTitle'), hint: t('mdt.plates.pickHint') }}
      detail={
        <Show when={chosen()}>
          {(vehicle) => (
            <VehicleDetail vehicle={vehicle()} store={props.store} openRecord={props.openRecord} />
          )}
        </Show>
      }
    />
  );
}

function VehicleDetail(props: {
  vehicle: Vehicle;
  store: MdtSampleStore;
  openRecord?: (citizenId: string) => void;
}) {
  const { t } = useI18n();
  const status = () => props.store.plateStatus(props.vehicle.plate);
  const owner = () => {
    const id = status()?.ownerCitizenId;
    return id === undefined ? undefined : props.store.citizenById(id);
  };
  return (
    <section data-mdt-vehicle={props.vehicle.plate} class="flex flex-col gap-3">
      <div class="flex items-center gap-4">
        <VehiclePicture name={props.vehicle.name} color={props.vehicle.colorHex} />
        <h3 class="font-mono text-xl font-bold">{props.vehicle.plate}</h3>
      </div>
      <div>
        <DetailRow label={t('mdt.plates.plate')} value={props.vehicle.plate} />
        <DetailRow label={t('mdt.plates.vehicle')} value={props.vehicle.name} />
        <DetailRow
          label={t('mdt.plates.color')}
          value={props.vehicle.colorName ?? props.vehicle.colorHex ?? ''}
        />
        <DetailRow label={t('mdt.plates.holder')} value={props.vehicle.owner ?? ''} />
      </div>
      <div class="rounded-lg border border-fg/10 p-3">
        <div class="mb-2 flex items-center gap-2 text-sm font-semibold">
          {t('mdt.plates.status')}
          <MockBadge />
        </div>
        <Show when={status()}>
          {(found) => (
            <div class="mb-2 flex flex-wrap gap-2">
              <Flag bad={found().stolen}>
                {found().stolen ? t('mdt.plates.stolen') : t('mdt.plates.notStolen')}
              </Flag>
              <Flag bad={!found().insured}>
                {found().insured ? t('mdt.plates.insured') : t('mdt.plates.uninsured')}
              </Flag>
            </div>
          )}
        </Show>
        <Show when={owner()} fallback={<p class="text-sm text-fg-muted">{t('mdt.plates.noRecord')}</p>}>
          {(citizen) => (
            <div class="flex items-center justify-between gap-3">
              <DetailRow
                label={t('mdt.plates.registeredTo')}
                value={`${citizen().name} (${citizen().dni})`}
              />
              <Show when={props.openRecord}>
                {(open) => (
                  <button
                    type="button"
                    class="rounded-md bg-sky-700 px-3 py-1 text-xs font-semibold text-white hover:bg-sky-800"
                    onClick={() => open()(citizen().id)}
                  >
                    {t('mdt.plates.openRecord')}
                  </button>
                )}
              </Show>
            </div>
          )}
        </Show>
      </div>
    </section>
  );
}
