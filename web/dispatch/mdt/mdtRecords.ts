// What the MDT holds of a person: the citizen, their criminal record, their fines, and the status of a plate.
export interface Citizen {
  id: string;
  name: string;
  /** "M", "F", or anything else for neither. */
  sex: string;
  nationality: string;
  /** The date of birth as text. */
  dob: string;
  /** The national identity document number. */
  dni: string;
  robloxId: string;
  discordId: string;
  wanted: boolean;
  licenseValid: boolean;
}

/** One entry of a citizen's criminal record. */
export interface RecordEntry {
  id: string;
  citizenId: string;
  articulo: string;
  reason: string;
  officer: string;
  /** ISO date text. */
  date: string;
  /** Euros. */
  amount: number;
}

export interface MdtFine {
  id: string;
  citizenId: string;
  articulos: string[];
  reason: string;
  officer: string;
  /** ISO date text. */
  date: string;
  /** Euros. */
  amount: number;
  paid: boolean;
}

export interface PlateStatus {
  plate: string;
  stolen: boolean;
  insured: boolean;
  ownerCitizenId?: string;
}
