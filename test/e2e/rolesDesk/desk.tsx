// The roles editor on its own, open over a loaded page, against the service the page calls.
import { render } from 'solid-js/web';
import { RoleProvider } from '../../../web/channels/roles/RoleProvider';
import { RolesEditor } from '../../../web/channels/roles/editor/RolesEditor';
import { I18nProvider } from '../../../web/i18n/I18nProvider';

const place = document.createElement('div');
document.body.appendChild(place);
render(
  () => (
    <I18nProvider>
      <RoleProvider>
        <RolesEditor isOpen onClose={() => {}} />
      </RoleProvider>
    </I18nProvider>
  ),
  place,
);
