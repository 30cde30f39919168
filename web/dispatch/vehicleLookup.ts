// The vehicle list a form looks plates up in, loaded as the form mounts. The list may come after the member has
// typed a plate: the plate typed last is looked up once it comes, as though it had been typed then.
import { createSignal, onMount } from 'solid-js';
import { loadVehicles, vehicleByPlate, type Vehicle } from './vehicles';

/** `onFound` gets the vehicle a looked-up plate belongs to; a plate no vehicle has finds nothing. */
export function createVehicleLookup(listVehicles: () => Promise<unknown>, onFound: (found: Vehicle) => void) {
  const [vehicles, setVehicles] = createSignal<Vehicle[]>([]);
  let loaded = false;
  let waiting: string | null = null;
  const find = (plate: string) => {
    const found = vehicleByPlate(vehicles(), plate);
    if (found) onFound(found);
  };
  onMount(async () => {
    setVehicles(await loadVehicles(listVehicles));
    loaded = true;
    if (waiting !== null) find(waiting);
    waiting = null;
  });
  /** Looks `plate` up now, or once the list has come. */
  const lookUp = (plate: string) => {
    if (loaded) find(plate);
    else waiting = plate;
  };
  return { vehicles, lookUp };
}
