// The traffic and penal code the MDT fines from, in Spanish as the community writes it. The code has 331
// articles in 8 chapters; an article's id is its running number in the whole code, so an article keeps its id
// when the rows around it are filled in. Only the rows below are known to this build: the rest of the code and
// its common combinations belong here, in the same form, once the community supplies them.

export interface FineArticle {
  /** The article's running number in the whole code. */
  id: number;
  /** "Art. " + chapter + "." + number within the chapter. */
  articulo: string;
  descripcion: string;
  /** The fine as the code words it: an amount, a range, a percentage, consequences, or no amount at all. */
  multa: string;
}

export interface FineChapter {
  n: number;
  title?: string;
}

/** A named combination of articles that is often fined together. */
export interface FinePreset {
  titulo: string;
  ids: readonly number[];
}

export interface FineCatalogue {
  chapters: readonly FineChapter[];
  articles: readonly FineArticle[];
  presets: readonly FinePreset[];
}

export const fineCatalogue: FineCatalogue = {
  chapters: [
    { n: 1, title: 'Tráfico' },
    { n: 2, title: 'Robos y hurtos' },
    { n: 3, title: 'Orden público y personas' },
    { n: 4, title: 'Armas y sustancias' },
    { n: 5, title: 'Delitos graves' },
    { n: 6, title: 'Documentación y otros' },
    { n: 7, title: 'Funcionarios (FCSE)' },
    { n: 8, title: 'Atenuantes' },
  ],
  articles: [
    { id: 1, articulo: 'Art. 1.1', descripcion: 'Uso excesivo de claxon', multa: '200 €' },
    {
      id: 4,
      articulo: 'Art. 1.4',
      descripcion: 'Circular en sentido contrario',
      multa: '400 € + Retirada de la licencia.',
    },
    {
      id: 9,
      articulo: 'Art. 1.9',
      descripcion: 'No ceder el paso a vehículos de emergencia',
      multa: '1250 € + Retirada de la licencia.',
    },
    { id: 331, articulo: 'Art. 8.5', descripcion: 'Entregarse estando en busca y captura', multa: '-20%' },
  ],
  presets: [{ titulo: 'Iniciar una persecución', ids: [36, 49] }],
};
