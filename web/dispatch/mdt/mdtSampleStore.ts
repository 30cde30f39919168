// The MDT's people, records, fines and plate statuses. They are sample records held in memory for the page's
// life: a fine issued here stays until the page reloads and reaches no service.
import { createSignal } from 'solid-js';
import { sampleCitizens, sampleFines, samplePlateStatuses, sampleRecords } from './mdtSampleData';
import type { Citizen, MdtFine, PlateStatus, RecordEntry } from './mdtRecords';

const newestFirst = <T extends { date: string }>(entries: T[]) =>
  entries.sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));

/** A plate as it is compared: letters and digits only, upper case ("abc-12 3" is "ABC123"). */
export const normalizePlate = (plate: string) => plate.replace(/[^\p{L}\p{N}]/gu, '').toUpperCase();

const randomBase36 = (length: number) =>
  Array.from({ length }, () => Math.floor(Math.random() * 36).toString(36)).join('');

export type MdtSampleStore = ReturnType<typeof createMdtSampleStore>;

/** A store seeded with the sample records; the page has one, `mdtSampleStore`. */
export function createMdtSampleStore() {
  const [fines, setFines] = createSignal<readonly MdtFine[]>(sampleFines);
  const store = {
    /** The citizens whose name, dni, Roblox id or Discord id holds the text, letter case aside; all without one. */
    searchCitizens(text: string): Citizen[] {
      const wanted = text.trim().toLowerCase();
      return sampleCitizens.filter((citizen) =>
        [citizen.name, citizen.dni, citizen.robloxId, citizen.discordId].some((field) =>
          field.toLowerCase().includes(wanted),
        ),
      );
    },
    citizenById: (id: string): Citizen | undefined => sampleCitizens.find((citizen) => citizen.id === id),
    recordsOf: (citizenId: string): RecordEntry[] =>
      newestFirst(sampleRecords.filter((entry) => entry.citizenId === citizenId)),
    finesOf: (citizenId: string): MdtFine[] =>
      newestFirst(fines().filter((fine) => fine.citizenId === citizenId)),
    unpaidFines: (citizenId: string): MdtFine[] => store.finesOf(citizenId).filter((fine) => !fine.paid),
    unpaidTotal: (citizenId: string): number =>
      store.unpaidFines(citizenId).reduce((sum, fine) => sum + fine.amount, 0),
    plateStatus(plate: string): PlateStatus | undefined {
      const wanted = normalizePlate(plate);
      return wanted
        ? samplePlateStatuses.find((status) => normalizePlate(status.plate) === wanted)
        : undefined;
    },
    /** Keeps a new fine, newest first, under an id of its own; answers the kept fine. */
    addFine(fine: Omit<MdtFine, 'id'>): MdtFine {
      const kept = { ...fine, id: `m_${Date.now().toString(36)}${randomBase36(4)}` };
      setFines((current) => [kept, ...current]);
      return kept;
    },
  };
  return store;
}

export const mdtSampleStore = createMdtSampleStore();
