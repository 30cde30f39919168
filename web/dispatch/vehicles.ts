// The game's registered vehicles as the service lists them, and the lookups the duty panel, the BOLO form and
// the MDT make by plate. The list comes from outside, so a reply of the wrong shape reads as no vehicles and an
// entry without a text plate and name is left out.
import { isFrame, list, text } from '../voice/realtime/fields';

export interface Vehicle {
  plate: string;
  /** The model name of the game's vehicle list. */
  name: string;
  colorHex?: string;
  colorName?: string;
  /** The registered owner's name. */
  owner?: string;
}

const SUGGESTION_LIMIT = 6;
const HEX_COLOR = /^#[0-9a-f]{6}$/i;

/** The colour when it is "#" and six hex digits, else undefined: the value ends up in a style. */
export const hexColor = (value: unknown): string | undefined => {
  const color = text(value);
  return color !== undefined && HEX_COLOR.test(color) ? color : undefined;
};

export function readVehicles(reply: unknown): Vehicle[] {
  return (list(reply) ?? []).filter(isFrame).flatMap((entry) => {
    const plate = text(entry.plate);
    const name = text(entry.name);
    if (plate === undefined || name === undefined) return [];
    const vehicle: Vehicle = { plate, name };
    const colorHex = hexColor(entry.colorHex);
    const colorName = text(entry.colorName);
    const owner = text(entry.owner);
    if (colorHex !== undefined) vehicle.colorHex = colorHex;
    if (colorName) vehicle.colorName = colorName;
    if (owner) vehicle.owner = owner;
    return [vehicle];
  });
}

/** Loads the vehicle list; a failed request, like a reply of the wrong shape, gives an empty one. */
export async function loadVehicles(listVehicles: () => Promise<unknown>): Promise<Vehicle[]> {
  try {
    return readVehicles(await listVehicles());
  } catch {
    return [];
  }
}

/** The vehicle whose plate is `plate`, letter case aside. */
export function vehicleByPlate(vehicles: readonly Vehicle[], plate: string): Vehicle | undefined {
  const wanted = plate.trim().toLowerCase();
  return wanted ? vehicles.find((vehicle) => vehicle.plate.toLowerCase() === wanted) : undefined;
}

/** Up to six vehicles whose plate contains `plate`, letter case aside; none once one matches exactly. */
export function plateSuggestions(vehicles: readonly Vehicle[], plate: string): Vehicle[] {
  if (vehicleByPlate(vehicles, plate)) return [];
  const wanted = plate.trim().toLowerCase();
  return vehicles
    .filter((vehicle) => vehicle.plate.toLowerCase().includes(wanted))
    .slice(0, SUGGESTION_LIMIT);
}

/** The distinct model names, sorted. */
export function modelNames(vehicles: readonly Vehicle[]): string[] {
  return [...new Set(vehicles.map((vehicle) => vehicle.name))].sort((a, b) => a.localeCompare(b));
}
