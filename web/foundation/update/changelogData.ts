// The release notes built into this front end, newest version first. Only versions whose notes this
// build can state truthfully are listed.
import { compareVersions } from '../../platform/version';

export interface ChangelogText {
  es: string;
  en: string;
}

export interface ChangelogItem extends ChangelogText {
  kind?: 'new' | 'change' | 'fix';
  sub?: ChangelogText[];
}

export interface ChangelogEntry {
  version: string;
  date: string;
  items: ChangelogItem[];
}

export const changelogData: ChangelogEntry[] = [
  {
    version: '0.57.0',
    date: '2026-11-08',
    items: [
      {
        kind: 'new',
        es: 'Corvane se actualiza solo: al iniciar instala una versión nueva firmada y se reinicia.',
        en: 'Corvane updates itself: at start it installs a new signed version and restarts.',
        sub: [
          {
            es: 'Cada paquete se comprueba con nuestra clave antes de sustituir el programa.',
            en: 'Every package is checked against our key before it replaces the program.',
          },
          {
            es: 'Cada diez minutos busca otra versión y la ofrece en el panel de usuario.',
            en: 'Every ten minutes it looks for another version and offers it in the user panel.',
          },
        ],
      },
      {
        kind: 'new',
        es: 'Notas de la versión: qué cambió tras cada actualización, y la lista de todas las versiones.',
        en: 'Release notes: what changed after each update, and the list of all versions.',
      },
    ],
  },
];

/** The entries above `from` and not above `to`, newest first. */
export function versionsBetween(from: string, to: string): ChangelogEntry[] {
  return changelogData.filter(
    (entry) => compareVersions(entry.version, from) > 0 && compareVersions(entry.version, to) <= 0,
  );
}
