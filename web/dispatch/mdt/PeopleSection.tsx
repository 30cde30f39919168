// The sample citizens' records: a search over them, and a citizen's details, unpaid fines and criminal record.
import { createSignal, For, Show, type Accessor, type Setter } from 'solid-js';
import { Button } from '../../foundation/uiKit/buttons';
import { EmptyState, SectionHeader } from '../../foundation/uiKit/layout';
import { useI18n } from '../../i18n/I18nProvider';
import { formatEuros } from './fineText';
import { MasterDetail } from './MasterDetail';
import type { Citizen } from './mdtRecords';
import type { MdtSampleStore } from './mdtSampleStore';
import { DetailRow, Flag, ListEntry, MockBadge, SearchField } from './mdtParts';

const sexKey = (sex: string) =>
  sex === 'M' ? 'mdt.people.sexM' : sex === 'F' ? 'mdt.people.sexF' : 'mdt.people.sexX';

/** A record's ISO date as the day it names. */
const day = (iso: string) => iso.slice(0, 10);

export function PeopleSection(props: {
  narrow: boolean;
  store: MdtSampleStore;
  /** The citizen whose record is open; other sections open one through it too. */
  citizenId: Accessor<string | null>;
  setCitizenId: Setter<string | null>;
  /** Set when the member may issue fines: opens the fine section for a citizen. */
  issueFine?: (citizenId: string) => void;
}) {
  const { t } = useI18n();
  const [search, setSearch] = createSignal('');
  const citizen = () => {
    const id = props.citizenId();
    return id === null ? undefined : props.store.citizenById(id);
  };

  const list = (
    <>
      <div class="flex items-center gap-2 p-3">
        <SearchField
          label={t('mdt.tab.people')}
          placeholder={t('mdt.people.searchPlaceholder')}
          value={search()}
          onInput={setSearch}
        />
        <MockBadge />
      </div>
      <For
        each={props.store.searchCitizens(search())}
        fallback={<EmptyState title={t('mdt.people.noResults')} />}
      >
        {(entry) => (
          <ListEntry selected={props.citizenId() === entry.id} onClick={() => props.setCitizenId(entry.id)}>
            <span class="min-w-0 flex-1">
              <span class="block truncate font-medium">{entry.name}</span>
              <span class="block font-mono text-xs text-fg-muted">{entry.dni}</span>
            </span>
            <Show when={entry.wanted}>
              <Flag bad>{t('mdt.people.wantedShort')}</Flag>
            </Show>
          </ListEntry>
        )}
      </For>
    </>
  );

  return (
    <MasterDetail
      narrow={props.narrow}
      list={list}
      detailOpen={citizen() !== undefined}
      onBack={() => props.setCitizenId(null)}
      empty={{ title: t('mdt.people.pickTitle'), hint: t('mdt.people.pickHint') }}
      detail={
        <Show when={citizen()}>
          {(found) => <CitizenDetail citizen={found()} store={props.store} issueFine={props.issueFine} />}
        </Show>
      }
    />
  );
}

function CitizenDetail(props: {
  citizen: Citizen;
  store: MdtSampleStore;
  issueFine?: (citizenId: string) => void;
}) {
  const { t } = useI18n();
  const unpaid = () => props.store.unpaidFines(props.citizen.id);
  const paidCount = () => props.store.finesOf(props.citizen.id).filter((fine) => fine.paid).length;
  const records = () => props.store.recordsOf(props.citizen.id);
  return (
    <section data-mdt-citizen={props.citizen.id} class="flex flex-col gap-4">
      <header class="flex flex-wrap items-center gap-2">
        <h3 class="text-xl font-bold">{props.citizen.name}</h3>
        <MockBadge />
        <Flag bad={props.citizen.wanted}>
          {props.citizen.wanted ? t('mdt.people.wanted') : t('mdt.people.notWanted')}
        </Flag>
        <Flag bad={!props.citizen.licenseValid}>
          {props.citizen.licenseValid ? t('mdt.people.licenseOk') : t('mdt.people.licenseKo')}
        </Flag>
        <Show when={props.issueFine}>
          {(issue) => (
            <Button class="ml-auto" onClick={() => issue()(props.citizen.id)}>
              {t('mdt.people.issueFine')}
            </Button>
          )}
        </Show>
      </header>
      <div>
        <SectionHeader>{t('mdt.people.identity')}</SectionHeader>
        <DetailRow label={t('mdt.people.name')} value={props.citizen.name} />
        <DetailRow label={t('mdt.people.sex')} value={t(sexKey(props.citizen.sex))} />
        <DetailRow label={t('mdt.people.nationality')} value={props.citizen.nationality} />
        <DetailRow label={t('mdt.people.dob')} value={props.citizen.dob} />
        <DetailRow label={t('mdt.people.dni')} value={props.citizen.dni} />
        <DetailRow label={t('mdt.people.robloxId')} value={props.citizen.robloxId} />
        <DetailRow label={t('mdt.people.discordId')} value={props.citizen.discordId} />
      </div>
      <div data-mdt-unpaid>
        <SectionHeader count={unpaid().length}>{t('mdt.people.unpaid')}</SectionHeader>
        <For each={unpaid()} fallback={<p class="text-sm text-fg-muted">{t('mdt.people.noUnpaid')}</p>}>
          {(fine) => (
            <div
              data-mdt-fine={fine.id}
              class="flex justify-between gap-3 border-b border-fg/5 py-1.5 text-sm"
            >
              <span class="min-w-0">
                <span class="block font-mono text-xs">{fine.articulos.join(' · ')}</span>
                <span class="block">{fine.reason}</span>
              </span>
              <span class="shrink-0 font-semibold">{formatEuros(fine.amount)}</span>
            </div>
          )}
        </For>
        <DetailRow
          label={t('mdt.people.totalDue')}
          value={formatEuros(props.store.unpaidTotal(props.citizen.id))}
        />
        <p class="text-xs text-fg-muted">{t('mdt.people.paidCount', { count: paidCount() })}</p>
      </div>
      <div>
        <SectionHeader count={records().length}>{t('mdt.people.record')}</SectionHeader>
        <For each={records()} fallback={<p class="text-sm text-fg-muted">{t('mdt.people.noRecord')}</p>}>
          {(entry) => (
            <div class="flex justify-between gap-3 border-b border-fg/5 py-1.5 text-sm">
              <span class="min-w-0">
                <span class="block font-mono text-xs">
                  {entry.articulo} · {day(entry.date)} · {entry.officer}
                </span>
                <span class="block">{entry.reason}</span>
              </span>
              <span class="shrink-0">{formatEuros(entry.amount)}</span>
            </div>
          )}
        </For>
      </div>
    </section>
  );
}
