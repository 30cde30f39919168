import { cleanup, fireEvent, render, screen, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PermissionName } from '../channels/permissions';
import { I18nProvider } from '../i18n/I18nProvider';
import { storeOnFakeSockets } from '../voice/realtime/testSockets';
import type { FineCatalogue } from './mdt/fineCatalogue';
import { fineCatalogue } from './mdt/fineCatalogue';
import { MdtView } from './mdtView';

let realtime: ReturnType<typeof storeOnFakeSockets>;
const [rights, setRights] = createSignal<readonly PermissionName[]>([]);

vi.mock('../voice/realtime/ChatProvider', () => ({ useChat: () => realtime.store }));
vi.mock('../channels/roles/RoleProvider', () => ({
  useRoles: () => ({ can: (flag: PermissionName) => rights().includes(flag) }),
}));
vi.mock('../map/mapAreasStore', () => ({ useMapAreas: () => ({ nearArea: () => 'Cerca de Centro' }) }));
vi.mock('../map/mapImageCache', () => ({
  mapImageUrl: () => '',
  mapImageMissing: () => false,
  mapImageBroken: () => {},
}));

const EVERY_SECTION: PermissionName[] = [
  'View MDT',
  'Search License Plates',
  'View Records',
  'Issue Fines',
  'View Active Calls',
];
const fleet = [
  { plate: 'ABC-123', name: 'Falcon Interceptor', colorHex: '#2563eb', colorName: 'Blue', owner: 'Lucía F.' },
  { plate: 'ZZ-1', name: 'Bullhorn Prancer' },
];
// The known rows with a range article and two combinations, one of which names an article the code lacks.
const withRange: FineCatalogue = {
  ...fineCatalogue,
  articles: [
    ...fineCatalogue.articles,
    { id: 60, articulo: 'Art. 2.5', descripcion: 'Robo con fuerza', multa: '1000-5000 €' },
  ],
  presets: [
    { titulo: 'Claxon y entrega', ids: [1, 331] },
    { titulo: 'Iniciar una persecución', ids: [36, 49] },
  ],
};

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  realtime = storeOnFakeSockets();
  realtime.greet();
  setRights(EVERY_SECTION);
});
afterEach(() => {
  cleanup();
  realtime.stop();
  localStorage.clear();
  vi.useRealTimers();
});

const onClose = vi.fn();
function mount(options: { listVehicles?: () => Promise<unknown>; officerTeam?: string } = {}) {
  render(() => (
    <I18nProvider>
      <MdtView
        officerName="Ana"
        officerTeam={options.officerTeam}
        onClose={onClose}
        listVehicles={options.listVehicles ?? (async () => fleet)}
        catalogue={withRange}
      />
    </I18nProvider>
  ));
}

const tabs = () => screen.queryAllByRole('tab').map((tab) => tab.textContent);
const selectedTab = () =>
  screen.getAllByRole('tab').find((tab) => tab.getAttribute('aria-selected') === 'true');
const shownSection = () => document.querySelector('[data-mdt-section]:not([hidden])') as HTMLElement;
const settle = async () => {
  for (let i = 0; i < 4; i++) await Promise.resolve();
};

describe('sections', () => {
  it('shows only the no-access text to a member with View MDT alone', () => {
    setRights(['View MDT']);
    mount();
    expect(screen.getByText('No MDT sections available')).toBeTruthy();
    expect(tabs()).toEqual([]);
    expect(screen.getByText('Officer Ana')).toBeTruthy();
    expect(screen.getByText('Police')).toBeTruthy();
  });

  it.each([
    ['es', undefined, 'Policía'],
    ['es', 'fire', 'Bomberos'],
    ['en', 'SHERIFF', 'Sheriff'],
    ['es', 'Taxi', 'Taxi'],
  ])('in %s names the team %s as %s', (locale, team, shown) => {
    localStorage.setItem('tolvo-locale', locale);
    setRights(['View MDT']);
    mount({ officerTeam: team });
    expect(screen.getByText(shown)).toBeTruthy();
  });

  it('offers the permitted sections in order and moves the selection when its right goes', () => {
    setRights(['View MDT', 'Issue Fines', 'View Records']);
    mount();
    expect(tabs()).toEqual(['People', 'Fine']);
    expect(selectedTab()?.textContent).toBe('People');
    fireEvent.click(screen.getByRole('tab', { name: 'Fine' }));
    expect(shownSection().dataset.mdtSection).toBe('fine');
    setRights(['View MDT', 'View Records', 'View Active Calls']);
    expect(tabs()).toEqual(['People', 'Calls']);
    expect(selectedTab()?.textContent).toBe('People');
    expect(shownSection().dataset.mdtSection).toBe('people');
    setRights(['View MDT']);
    expect(screen.getByText('No MDT sections available')).toBeTruthy();
    setRights(['View MDT', 'View Active Calls']);
    expect(selectedTab()?.textContent).toBe('Calls');
  });

  it('closes on Escape and with its close button', () => {
    mount();
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Close the MDT' }));
    expect(onClose).toHaveBeenCalledTimes(2);
    onClose.mockClear();
  });
});

describe('plates', () => {
  it('finds live vehicles by plate and shows the sample status of the plate with its record', async () => {
    mount();
    await settle();
    fireEvent.input(screen.getByLabelText('Search a plate'), { target: { value: 'abc' } });
    const section = within(shownSection());
    expect(section.queryByText('ZZ-1')).toBeNull();
    fireEvent.click(section.getByRole('button', { name: /ABC-123/ }));
    const detail = section.getByText('Registered owner').closest('section')!;
    expect(detail.textContent).toContain('Lucía F.');
    expect(detail.textContent).toContain('Blue');
    expect(detail.textContent).toContain('Not reported stolen');
    expect(detail.textContent).toContain('Insured');
    expect(detail.textContent).toContain('Sample data');
    fireEvent.click(section.getByRole('button', { name: 'Open record' }));
    expect(selectedTab()?.textContent).toBe('People');
    expect(shownSection().querySelector('[data-mdt-citizen="c1"]')).toBeTruthy();
  });

  it('says when the vehicle list cannot be loaded, and when no plate matches', async () => {
    mount({ listVehicles: async () => Promise.reject(new Error('offline')) });
    await settle();
    expect(screen.getByRole('alert').textContent).toBe("Couldn't load the vehicle list.");
    cleanup();
    mount();
    await settle();
    fireEvent.input(screen.getByLabelText('Search a plate'), { target: { value: '.*' } });
    expect(screen.getByText('No vehicle with that plate')).toBeTruthy();
  });
});

describe('fines', () => {
  const chargeable = (articulo: string) =>
    within(shownSection().querySelector('[data-mdt-catalogue]') as HTMLElement).getByRole('button', {
      name: new RegExp(articulo.replace('.', '\\.')),
    });
  const totals = () => (shownSection().querySelector('[data-mdt-totals]') as HTMLElement).textContent;
  const submit = () => screen.getByRole('button', { name: 'Issue fine' }) as HTMLButtonElement;

  it('totals the charges, waits for a range amount, and files the fine in the record', () => {
    mount();
    fireEvent.click(screen.getByRole('tab', { name: 'People' }));
    fireEvent.click(within(shownSection()).getByRole('button', { name: /Carmen Ríos/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Issue a fine' }));
    expect(selectedTab()?.textContent).toBe('Fine');
    expect(shownSection().querySelector('[data-mdt-recipient]')!.textContent).toContain('Carmen Ríos Vidal');

    fireEvent.click(chargeable('Art. 1.1'));
    fireEvent.click(chargeable('Art. 8.5'));
    expect(totals()).toContain('160 €');
    expect(submit().disabled).toBe(false);

    expect(chargeable('Art. 2.5').textContent).toContain('Enter amount');
    expect(chargeable('Art. 1.1').textContent).not.toContain('Enter amount');
    fireEvent.click(chargeable('Art. 2.5'));
    expect(screen.getByText('Enter the amount for: Art. 2.5')).toBeTruthy();
    expect(submit().disabled).toBe(true);
    const amount = screen.getByLabelText('Art. 2.5 · Enter amount');
    fireEvent.input(amount, { target: { value: '-3' } });
    expect(submit().disabled).toBe(true);
    fireEvent.input(amount, { target: { value: '1800' } });
    expect(totals()).toContain('1600 €');
    fireEvent.click(submit());

    expect(selectedTab()?.textContent).toBe('People');
    const record = shownSection().querySelector('[data-mdt-citizen="c6"]') as HTMLElement;
    const filed = record.querySelector('[data-mdt-unpaid] [data-mdt-fine^="m_"]') as HTMLElement;
    expect(filed.textContent).toContain('Art. 1.1 · Art. 8.5 · Art. 2.5');
    expect(filed.textContent).toContain('Uso excesivo de claxon · Entregarse estando en busca y captura');
    expect(filed.textContent).toContain('1600 €');
    fireEvent.click(screen.getByRole('tab', { name: 'Fine' }));
    expect(shownSection().querySelector('[data-mdt-charge]')).toBeNull();
    expect(screen.getByText('Choose who gets the fine.')).toBeTruthy();
  });

  it('offers only combinations whose articles the code holds, and adds each article once', () => {
    mount();
    fireEvent.click(screen.getByRole('tab', { name: 'Fine' }));
    expect(screen.queryByRole('button', { name: 'Iniciar una persecución' })).toBeNull();
    fireEvent.click(chargeable('Art. 1.1'));
    fireEvent.click(screen.getByRole('button', { name: 'Claxon y entrega' }));
    const charged = [...shownSection().querySelectorAll('[data-mdt-charge]')].map(
      (row) => (row as HTMLElement).dataset.mdtCharge,
    );
    expect(charged).toEqual(['Art. 1.1', 'Art. 8.5']);
  });

  it('filters the catalogue by chapter and by literal text', () => {
    mount();
    fireEvent.click(screen.getByRole('tab', { name: 'Fine' }));
    const catalogue = () => shownSection().querySelector('[data-mdt-catalogue]') as HTMLElement;
    const listed = () =>
      [...catalogue().querySelectorAll('[data-mdt-chapter]')].map((group) => group.textContent);
    fireEvent.change(within(catalogue()).getByRole('combobox'), { target: { value: '8' } });
    expect(listed()).toHaveLength(1);
    expect(listed()[0]).toContain('Atenuantes');
    fireEvent.change(within(catalogue()).getByRole('combobox'), { target: { value: '' } });
    fireEvent.input(screen.getByLabelText('Search an article or its code…'), { target: { value: 'claxon' } });
    expect(listed()).toEqual([expect.stringContaining('Uso excesivo de claxon')]);
    fireEvent.input(screen.getByLabelText('Search an article or its code…'), { target: { value: '1.*' } });
    expect(screen.getByText('No article matches')).toBeTruthy();
  });
});

describe('calls', () => {
  const NOW_S = 1_700_000_000;
  const call = (number: number, team: string, description: string, age: number, extra = {}) => ({
    CallNumber: number,
    Team: team,
    Description: description,
    Position: [2000, 2000],
    StartedAt: NOW_S - age,
    ...extra,
  });
  const feed = (alarms: unknown[]) => realtime.last().receive({ t: 'map', alarms });
  const rows = () =>
    [...shownSection().querySelectorAll('[data-mdt-call]')].map(
      (row) => (row as HTMLElement).dataset.mdtCall,
    );
  const openCalls = () => {
    setRights(['View MDT', 'View Active Calls']);
    mount({ officerTeam: 'sheriff' });
  };

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval'] });
    vi.setSystemTime(NOW_S * 1000);
  });

  it('lists fresh calls for the own team and for everyone, newest first, with ages that move on', () => {
    openCalls();
    expect(realtime.last().sentOf('submap')).toHaveLength(1);
    feed([
      call(1, 'police', 'Pothole', 30),
      call(2, 'sheriff', 'Flat Car Tire', 50),
      call(3, 'all', 'A bridge has collapsed', 5),
      call(4, 'sheriff', 'Road Debris', 3600),
      { CallNumber: 5, Team: 'ANY', Description: 'Oil Spill' },
    ]);
    expect(rows()).toEqual(['3', '2', '5']);
    expect(screen.getByText('Active calls: 3')).toBeTruthy();
    expect(screen.getByText('Un puente se ha derrumbado')).toBeTruthy();
    expect(screen.getByText('50 s ago')).toBeTruthy();
    vi.advanceTimersByTime(10_000);
    expect(screen.getByText('1 min ago')).toBeTruthy();
    fireEvent.click(screen.getByRole('switch', { name: 'My team only' }));
    expect(rows()).toEqual(['3', '1', '2', '5']);
  });

  it('keeps a call selected while it lasts and says when it has ended', () => {
    openCalls();
    const robbery = call(7, 'sheriff', 'Road Debris', 20, { Players: ['Bea:b1', 'Carl:c2'] });
    feed([robbery]);
    fireEvent.click(screen.getByRole('button', { name: /Escombros en la vía/ }));
    const detail = () => shownSection().querySelector('[data-mdt-detail]') as HTMLElement;
    expect(detail().textContent).toContain('Cerca de Centro');
    expect(detail().textContent).toContain('Bea');
    expect(detail().textContent).toContain('Carl');
    expect(detail().querySelector('[data-mdt-call-map] [data-map-base]')).toBeTruthy();
    feed([{ ...robbery }, call(8, 'sheriff', 'Pothole', 1)]);
    expect(detail().textContent).toContain('Bea');
    feed([call(8, 'sheriff', 'Pothole', 1)]);
    expect(detail().textContent).toContain('This call has ended');
  });

  it('responds to a call and stands down again through the duty status', () => {
    openCalls();
    feed([call(41, 'sheriff', 'Road Debris', 20)]);
    fireEvent.click(screen.getByRole('button', { name: /Escombros en la vía/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Respond' }));
    const sent = () => realtime.last().sentOf('duty');
    expect(sent().at(-1)).toEqual({ t: 'duty', status: 'Responding to call #41', notes: 'Cerca de Centro' });
    // The service answers every duty frame with the new list.
    realtime.last().receive({ t: 'duty', statuses: [{ userId: 'u1', status: 'Responding to call #41' }] });
    expect(within(shownSection()).getByText('Responding')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Stop responding' }));
    expect(sent().at(-1)).toEqual({ t: 'duty', status: 'available' });
  });
});
