//! Runs a child process with a time limit, so that a compiler (or test program) that hangs
//! fails its test instead of stopping the whole run.

use std::fs::{self, File};
use std::io;
use std::path::Path;
use std::process::{Command, Stdio};
use std::thread;
use std::time::{Duration, Instant};

/// How a child process ended.
#[derive(Clone, Debug, PartialEq, Eq)]
pub(crate) enum Finish {
    Exited(i32),
    /// Ended by a signal (a crash, or killed from outside).
    Signalled,
    /// Still running at the time limit; it was killed.
    TimedOut(Duration),
}

pub(crate) struct Ran {
    pub finish: Finish,
    pub stdout: String,
    pub stderr: String,
}

impl Ran {
    pub fn succeeded(&self) -> bool {
        self.finish == Finish::Exited(0)
    }
}

const POLL_INTERVAL: Duration = Duration::from_millis(5);

/// Runs `command` with its output captured in files under `work` (files rather than pipes:
/// nothing has to drain them while we wait), and kills it after `limit`.
pub(crate) fn run(command: &mut Command, work: &Path, limit: Duration) -> io::Result<Ran> {
    let stdout_path = work.join("stdout");
    let stderr_path = work.join("stderr");
    let mut child = command
        .current_dir(work)
        .stdin(Stdio::null())
        .stdout(File::create(&stdout_path)?)
        .stderr(File::create(&stderr_path)?)
        .spawn()?;
    let start = Instant::now();
    let finish = loop {
        if let Some(status) = child.try_wait()? {
            break status.code().map_or(Finish::Signalled, Finish::Exited);
        }
        if start.elapsed() >= limit {
            // It may have ended just now; either way it is gone after `wait`.
            let _ = child.kill();
            child.wait()?;
            break Finish::TimedOut(limit);
        }
        thread::sleep(POLL_INTERVAL);
    };
    Ok(Ran {
        finish,
        stdout: read_lossy(&stdout_path)?,
        stderr: read_lossy(&stderr_path)?,
    })
}

fn read_lossy(path: &Path) -> io::Result<String> {
    Ok(String::from_utf8_lossy(&fs::read(path)?).into_owned())
}

#[cfg(all(test, unix))]
mod tests {
    use super::*;
    use crate::WorkDir;

    fn sh(script: &str, limit: Duration) -> Ran {
        let work = WorkDir::new().unwrap();
        run(Command::new("sh").args(["-c", script]), work.path(), limit).unwrap()
    }

    #[test]
    fn reports_exit_code_and_both_outputs() {
        let ran = sh("echo out; echo err >&2; exit 3", Duration::from_secs(30));
        assert_eq!(ran.finish, Finish::Exited(3));
        assert!(!ran.succeeded());
        assert_eq!(ran.stdout, "out\n");
        assert_eq!(ran.stderr, "err\n");
    }

    #[test]
    fn kills_a_process_that_outlives_its_limit() {
        let start = Instant::now();
        let ran = sh("sleep 30", Duration::from_millis(200));
        assert_eq!(ran.finish, Finish::TimedOut(Duration::from_millis(200)));
        assert!(start.elapsed() < Duration::from_secs(20));
    }

    #[test]
    fn tells_a_signal_from_an_exit() {
        let ran = sh("kill -9 $$", Duration::from_secs(30));
        assert_eq!(ran.finish, Finish::Signalled);
    }
}
